#pragma once
// GL tests need a display. Without one they re-run themselves under xvfb-run when it is
// installed (so plain `ctest` works on a machine with no screen), and skip otherwise.
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace render_test {

// True when a display is reachable; otherwise tries to re-execute this test under
// xvfb-run (does not return when that works) and returns false.
bool EnsureDisplay();

// Reads a PNG into RGBA pixels (top row first); false when it cannot be read.
bool ReadPng(const std::string& path, std::vector<unsigned char>& rgba, int& width, int& height);

}  // namespace render_test

#define REQUIRE_DISPLAY()                                                     \
  do {                                                                        \
    if (!render_test::EnsureDisplay()) GTEST_SKIP() << "no display and no xvfb-run"; \
  } while (0)
