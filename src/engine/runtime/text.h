#pragma once
// Text forms shared by every layer: shortest round-trip floats, "True"/"False", dotted type
// names.
#include <string>
#include <string_view>
#include <typeinfo>

namespace engine::text {

std::string Float(double v);  // 1 -> "1", 0.5 -> "0.5"
std::string Float(float v);
// The same digits in plain decimal notation, never an exponent: 1e5 -> "100000".
std::string FixedFloat(double v);
std::string FixedFloat(float v);
inline std::string Bool(bool b) { return b ? "True" : "False"; }
std::string Int(long long v);
// `s` safe to print on a terminal or in a table: control characters (C0, DEL and the C1
// range) and bytes that are not UTF-8 come out as escapes (\n, \r, \t, \e, \xHH, \u0085),
// so a name can neither start a line nor send terminal codes. Everything else is kept.
// `keepLines` keeps \n as it is (for a whole message that may span lines on purpose).
std::string Printable(std::string_view s, bool keepLines = false);
// Demangled, with "::" written as ".": "KelvoStandardUtils.Scripts.Core.AsyncService".
std::string QualifiedName(const std::type_info& t);
// The last segment of the qualified name (template arguments kept): "AsyncService".
std::string ShortName(const std::type_info& t);

template <class T>
std::string QualifiedName() { return QualifiedName(typeid(T)); }
template <class T>
std::string ShortName() { return ShortName(typeid(T)); }

}  // namespace engine::text
