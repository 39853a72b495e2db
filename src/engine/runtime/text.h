#pragma once
// Text forms shared by every layer: shortest round-trip floats, "True"/"False", dotted type
// names.
#include <string>
#include <typeinfo>

namespace engine::text {

std::string Float(double v);  // 1 -> "1", 0.5 -> "0.5"
std::string Float(float v);
// The same digits in plain decimal notation, never an exponent: 1e5 -> "100000".
std::string FixedFloat(double v);
std::string FixedFloat(float v);
inline std::string Bool(bool b) { return b ? "True" : "False"; }
std::string Int(long long v);
// Demangled, with "::" written as ".": "KelvoStandardUtils.Scripts.Core.AsyncService".
std::string QualifiedName(const std::type_info& t);
// The last segment of the qualified name (template arguments kept): "AsyncService".
std::string ShortName(const std::type_info& t);

template <class T>
std::string QualifiedName() { return QualifiedName(typeid(T)); }
template <class T>
std::string ShortName() { return ShortName(typeid(T)); }

}  // namespace engine::text
