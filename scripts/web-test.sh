#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the browser version and plays it in Debian's Chromium against the desktop build in build/
# (tests/web/web_test.mjs). Installs Chromium and Node's package tool when missing; the test's npm
# packages come from tests/web/package-lock.json, and no browser is downloaded.
# Usage: scripts/web-test.sh [extra arguments of web_test.mjs]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)

need=""
command -v chromium >/dev/null 2>&1 || need="$need chromium"
command -v node >/dev/null 2>&1 || need="$need nodejs"
command -v npm >/dev/null 2>&1 || need="$need npm"
# By command, not by package: Node may come from elsewhere than Debian, with its own npm.
[ -z "$need" ] || "$root/scripts/install_packages.sh" --no-recommends $need

"$root/scripts/web.sh" "$root/build-web" -DVALENCE_WARNINGS_AS_ERRORS=ON
tests="$root/tests/web"
if [ ! -d "$tests/node_modules/puppeteer-core" ] || [ "$tests/package-lock.json" -nt "$tests/node_modules" ]; then
  (cd "$tests" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi
# The desktop build's text-service results, for the page's to be compared with.
report=$(mktemp)
trap 'rm -f "$report"' EXIT
VALENCE_TEXT_REPORT="$report" "$root/build/valence_tests" --gtest_filter='TextServicesReport.*' >/dev/null
cd "$tests"
status=0
node web_test.mjs "$root/build-web" "$root/build/valence" --text-report "$report" "$@" || status=1
# The store under two tabs, cleared site data and refused writes; the driver's gate and bounds; deploys.
for extra in store_test.mjs driver_test.mjs deploy_test.mjs; do
  node "$extra" "$root/build-web" || status=1
done
exit $status
