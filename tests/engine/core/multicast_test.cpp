/*
 * Pins the subscription rules of Multicast: calls run in the order added, removal matches on the
 * subscriber and, where given, the method, and a raise works on the list it began with. The tests
 * watch the calls through a captured vector or counter, so an expected value states both who ran
 * and in what order.
 */
#include <gtest/gtest.h>

#include "engine/core/multicast.h"

using engine::Multicast;

namespace {
struct Listener {
  std::vector<std::string>* out;
  std::string name;
  void A() { out->push_back(name + ".A"); }
  void B() { out->push_back(name + ".B"); }
};
}  // namespace

TEST(Multicast, OrderAndRemovalOfTheLastEqualPair) {
  std::vector<std::string> out;
  Listener x{&out, "x"}, y{&out, "y"};
  Multicast<> m;
  m.Add(&x, &Listener::A);
  m.Add(&y, &Listener::A);
  m.Add(&x, &Listener::A);
  m.Add(&x, &Listener::B);
  m.Remove(&x, &Listener::A);  // the later of the two x.A goes
  m.Invoke();
  // From x.A, y.A, x.A, x.B, dropping the first x.A instead would leave y.A, x.A, x.B, so the
  // order shows which pair went.
  EXPECT_EQ(out, (std::vector<std::string>{"x.A", "y.A", "x.B"}));
  out.clear();
  m.Add(&x, &Listener::A);
  m.RemoveAll(&x, &Listener::A);
  m.Invoke();
  EXPECT_EQ(out, (std::vector<std::string>{"y.A", "x.B"}));
  m.Remove(&y, &Listener::B);  // not subscribed: nothing changes
  EXPECT_EQ(m.Count(), 2u);
  m.Add<&Listener::B>(&y);  // compile-time method: the same identity as Add(&y, &Listener::B)
  m.Remove(&y, &Listener::B);
  EXPECT_EQ(m.Count(), 2u);
}

TEST(Multicast, ARaiseRunsOverTheListAsItWasWhenItBegan) {
  std::vector<std::string> out;
  Multicast<int> m;
  int tokenA, tokenB;
  m.Add(&tokenA, [&](int v) {
    out.push_back("a" + std::to_string(v));
    m.Remove(&tokenB);                                             // removed mid-raise: still runs this time
    m.Add(&out, [&](int w) { out.push_back("late" + std::to_string(w)); });  // added mid-raise: next time
    if (v == 1) m.Invoke(2);                                        // nested raise sees the new list
  });
  m.Add(&tokenB, [&](int v) { out.push_back("b" + std::to_string(v)); });
  m.Invoke(1);
  // The outer raise holds a and b, so b1 comes last; the nested one holds a and the first late
  // handler.
  EXPECT_EQ(out, (std::vector<std::string>{"a1", "a2", "late2", "b1"}));
}

TEST(Multicast, AnExceptionEndsTheRaiseAndLeavesTheListUsable) {
  Multicast<> m;
  int ran = 0, k1, k2;
  m.Add(&k1, [&] { throw std::runtime_error("x"); });
  m.Add(&k2, [&] { ++ran; });
  EXPECT_THROW(m.Invoke(), std::runtime_error);
  EXPECT_EQ(ran, 0);
  m.Remove(&k1);
  m.Invoke();
  EXPECT_EQ(ran, 1);
}
