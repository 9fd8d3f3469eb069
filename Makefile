# Front door for people: `make run` and `make test` set up everything they need.
.PHONY: all deps test-deps build run test format format-check test-release test-asan test-tsan bench bench-media compare fuzz fuzz-smoke screenshot clean \
        web-deps web web-serve web-cli test-web compare-web screenshot-web \
        deps-windows windows test-windows compare-windows windows-zip windows-msi screenshot-windows

FUZZ_SECONDS ?= 60

all: build

deps:
	@scripts/install-deps

build: deps
	cmake --preset release
	cmake --build --preset release

run: build
	./build/carvelin

test: format-check test-release test-asan test-tsan

# Every C++ file as clang-format writes it (.clang-format: Google style, 100 columns).
format: deps
	git ls-files '*.cpp' '*.h' | xargs clang-format-14 -i

format-check: deps
	git ls-files '*.cpp' '*.h' | xargs clang-format-14 --dry-run --Werror

# The tests make FAT disks through FUSE where the machine lets them, and
# films with espeak-ng and ffmpeg.
test-deps: deps
	@scripts/install-deps --with-case-disks --with-media-tests

test-release: test-deps build
	ctest --preset release -j$$(nproc)

test-asan: test-deps
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan -j$$(nproc)

# Only the run and command-line tests, where threads meet, under ThreadSanitizer.
test-tsan: deps
	cmake --preset tsan
	cmake --build --preset tsan
	ctest --preset tsan -j$$(nproc)

bench: deps
	cmake --preset bench
	cmake --build --preset bench
	bench/run-all build-bench

# A film's sound track: speed and memory on 10 minutes and 2 hours beside
# ffmpeg's own decoding, the detector's accuracy beside WebRTC's, with
# speech 10, 5 and 0 dB over the background, and how sure a sync to the
# speech is (right syncs beside other speech, music and forced captions).
bench-media: deps
	scripts/install-deps --with-media-bench
	cmake --preset bench
	cmake --build --preset bench --target carvelin-make-films carvelin-media-bench carvelin-speech-accuracy carvelin-speech-sync-table
	build-bench/carvelin-make-films build-bench/films tests/data/media
	build-bench/carvelin-speech-accuracy build-bench/films
	build-bench/carvelin-make-films build-bench/films-5db tests/data/media 5
	build-bench/carvelin-speech-accuracy build-bench/films-5db
	build-bench/carvelin-make-films build-bench/films-0db tests/data/media 0
	build-bench/carvelin-speech-accuracy build-bench/films-0db
	build-bench/carvelin-media-bench build-bench/films tests/data/media
	build-bench/carvelin-speech-sync-table tests/data/media build-bench/films tests/data/media build-bench/films-5db

compare: build bench
	scripts/install-deps --with-compare
	bench/compare

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz
	fuzz/run-all build-fuzz $(FUZZ_SECONDS)

fuzz-smoke:
	$(MAKE) fuzz FUZZ_SECONDS=20

screenshot: build
	scripts/install-deps --with-screenshot
	scripts/screenshot build/carvelin docs

# The Debian package build/carvelin_VERSION_amd64.deb; its test installs it
# into this system and removes it again (as root, or with sudo); a release
# puts the package (and the Windows zip where it can be built) into dist/.
.PHONY: package test-package release
package: build web
	scripts/install-deps --with-package
	cmake --preset release -DCARVELIN_WEB_SITE=$(CURDIR)/build-web/site
	cmake --build --preset release --target package

test-package: package
	scripts/install-deps --with-package-test
	scripts/test-package build

release:
	scripts/release

# The web page (build-web/site): the core in WebAssembly through the system's
# emscripten. Its tools find their Node modules only under Debian's folder,
# which the machine's own Node does not search.
WEB_ENV = NODE_PATH=/usr/share/nodejs
# Debian's Python, which has the Selenium package.
WEB_PYTHON = /usr/bin/python3
WEB_PORT ?= 8017

web-deps:
	@scripts/install-deps --with-web

web: web-deps
	$(WEB_ENV) emcmake cmake --preset web
	$(WEB_ENV) cmake --build --preset web

web-serve: web
	$(WEB_PYTHON) scripts/serve_site.py build-web/site --port $(WEB_PORT)

# carvelin-cli alone, the reference of the page's tests and benchmark.
web-cli: deps
	cmake --preset release
	cmake --build --preset release --target carvelin-cli

# The core's own test under Node, the page in headless Chromium (Selenium)
# and in Firefox ESR (puppeteer-core), each against carvelin-cli's outputs.
test-web: web web-cli
	node tests/web/core-test.js build-web/src/web/carvelin.js build/carvelin-cli
	$(WEB_PYTHON) tests/web/page_test.py --site build-web/site --cli build/carvelin-cli
	node tests/web/firefox-test.js build-web/site build/carvelin-cli

# The page against carvelin-cli on the single-file inputs of make compare.
compare-web: web web-cli
	cmake --preset bench
	cmake --build --preset bench --target carvelin-bench-inputs
	$(WEB_PYTHON) bench/compare-web --site build-web/site --cli build/carvelin-cli \
	  --bench-dir build-bench

screenshot-web: web
	$(WEB_PYTHON) tests/web/page_test.py --site build-web/site --cli build/carvelin-cli \
	  --screenshot docs/web-screenshot.png

# Windows: cross-built with MinGW-w64, run and tested under wine.
VERSION := $(shell sed -n 's/^project.carvelin VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
WINDOWS_ZIP := build-windows/carvelin-$(VERSION)-windows-x64.zip
WINDOWS_MSI := build-windows/carvelin.msi

deps-windows: deps
	@scripts/install-deps --with-windows

windows: deps-windows
	cmake --preset windows
	cmake --build --preset windows

# The whole suite under wine, headless, then the Linux and the Windows
# carvelin-cli over the same files, then the installer installed, used
# through "Open with" and uninstalled, all against one wine server per
# prefix, ended after them.
test-windows: windows build
	ctest --preset windows -j$$(nproc)
	scripts/compare-windows build/carvelin-cli build-windows/carvelin-cli.exe
	scripts/windows-msi build-windows $(WINDOWS_MSI)
	scripts/test-windows-msi build-windows
	scripts/wine-run --stop-server build-windows

compare-windows: windows build
	scripts/compare-windows build/carvelin-cli build-windows/carvelin-cli.exe

windows-zip: windows web
	scripts/windows-zip build-windows $(WINDOWS_ZIP) build-web/site

# The installer (wixl): per user without an administrator, or per machine
# with msiexec /i carvelin.msi ALLUSERS=1.
windows-msi: windows
	scripts/windows-msi build-windows $(WINDOWS_MSI)

screenshot-windows: windows
	scripts/install-deps --with-windows --with-screenshot
	scripts/screenshot-windows build-windows/carvelin.exe docs/screenshot-windows.png 96
	scripts/screenshot-windows build-windows/carvelin.exe docs/screenshot-windows-150.png 144

clean:
	rm -rf build build-debug build-asan build-tsan build-bench build-fuzz build-web build-windows
