#!/usr/bin/env bash
# Fails when a tracked C or C++ file differs from the house style (.clang-format).
# To format them: git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 clang-format --dry-run --Werror
echo "Formatting: every tracked C and C++ file follows .clang-format"
