/*
 * Holds the version text as one compile-time constant for including code.
 */
#pragma once

namespace quorrin::cli {
constexpr const char* kVersion = "1.0.0";
}
