#!/usr/bin/env bash
# The model against the real board on every state of the campaign levels within ten swipes (CI
# checks a fixed, seeded share of them; see tests/puzzle/EngineAgreementTest.cpp). Run after a
# build: tools/check_agreement.sh [BUILD_DIR]
set -euo pipefail
build="${1:-build}"
HARBOUR_AGREEMENT_FULL=1 "$build/puzzle_tests" --gtest_filter='EngineAgreement.*'
