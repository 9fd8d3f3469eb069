# Front door for people: `make run` and `make test` set up everything they need.
.PHONY: all deps build run test format format-check test-release test-asan bench compare fuzz fuzz-smoke screenshot clean

FUZZ_SECONDS ?= 60

all: build

deps:
	@scripts/install-deps

build: deps
	cmake --preset release
	cmake --build --preset release

run: build
	./build/carvelin

test: format-check test-release test-asan

# Every C++ file as clang-format writes it (.clang-format: Google style, 100 columns).
format: deps
	git ls-files '*.cpp' '*.h' | xargs clang-format-14 -i

format-check: deps
	git ls-files '*.cpp' '*.h' | xargs clang-format-14 --dry-run --Werror

test-release: build
	ctest --preset release -j$$(nproc)

test-asan: deps
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan -j$$(nproc)

bench: deps
	cmake --preset bench
	cmake --build --preset bench
	bench/run-all build-bench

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
	scripts/screenshot build/carvelin docs/screenshot.png

# The Debian package build/carvelin_VERSION_amd64.deb; its test installs it
# into this system and removes it again (as root, or with sudo); a release
# puts the package (and the Windows zip where it can be built) into dist/.
.PHONY: package test-package release
package: build
	scripts/install-deps --with-package
	cmake --build --preset release --target package

test-package: package
	scripts/install-deps --with-package-test
	scripts/test-package build

release:
	scripts/release

clean:
	rm -rf build build-debug build-asan build-bench build-fuzz
