# The two commands of the quick start are `make run` and `make test`; the rest serve development.
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 60
STARTUP_RUNS ?= 40
PROGRAM := build/app/elemental-composition
WINDOWS_PROGRAM := build-windows/elemental-composition.exe
# What `make package` builds for: this machine's architecture, or ARCH=arm64.
NATIVE_ARCH := $(shell dpkg --print-architecture 2>/dev/null)
ARCH ?= $(NATIVE_ARCH)
# Each target installs the package groups it needs, and only those.
DEPS := scripts/install-deps

.PHONY: all deps configure build program run test test-clang test-asan bench bench-startup fuzz screenshot install uninstall package windows test-windows screenshot-windows bench-startup-windows test-arm64 web serve-web test-web screenshot-web bench-startup-web clean

all: build

deps:
	$(DEPS) all

configure:
	$(DEPS) run build test
	cmake --preset default

build: configure
	cmake --build --preset default -j $(JOBS)

# A fresh build/ is configured without the tests, so that running, installing and packaging
# need no test libraries; once `make test` has added the tests, they stay.
program:
	$(DEPS) run build
	test -f build/Makefile || cmake --preset default -DEC_TESTS=OFF
	cmake --build --preset default -j $(JOBS)

run: program
	$(PROGRAM)

test: build
	ctest --preset default -j $(JOBS)

test-clang:
	$(DEPS) run build test clang
	cmake --preset clang
	cmake --build --preset clang -j $(JOBS)
	ctest --preset clang -j $(JOBS)

test-asan:
	$(DEPS) run build test
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# Pinned to one core (BENCH_CPU), BENCH_RUNS runs of 5 repetitions each: every routine of
# ours beside its baseline, the ratio's median and spread over the runs. Debian's
# libbenchmark prints "Library was built as DEBUG": that is the library's own build and
# says nothing about ours, which the bench preset compiles optimised.
BENCH_CPU ?= 0
BENCH_RUNS ?= 5
bench:
	$(DEPS) build bench
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS) --target calc-bench
	taskset -c $(BENCH_CPU) bench/ratios.py build-bench/bench/calc-bench --runs $(BENCH_RUNS)

# The program's start to its first paint against a bare window and one with a label.
bench-startup:
	$(DEPS) run build bench
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	bench/startup_driver.py --runs $(STARTUP_RUNS) build-bench/bench/startup-program \
	  build-bench/bench/startup-bare build-bench/bench/startup-label

# The window after a finished calculation, in docs/screenshot.png.
screenshot: program
	$(DEPS) screenshot
	scripts/screenshot $(PROGRAM) docs/screenshot.png

# The Windows build, cross-compiled with MinGW-w64: build-windows/elemental-composition.exe
# and the zip to download beside it.
windows:
	$(DEPS) windows
	cmake --preset windows
	cmake --build --preset windows -j $(JOBS) --target windows-zip

# The Windows build's tests under Wine, in a prefix and an X server of their own: the
# calculation tests, the window tests, the shared cases and the program's start and end;
# then the window tests and the shared keyboard, focus and input cases again on a screen of
# 144 dpi.
test-windows: windows
	$(DEPS) windows-test
	cmake --build --preset windows -j $(JOBS)
	scripts/wine-session ctest --test-dir build-windows --output-on-failure -j $(JOBS) \
	  --timeout 60
	WINE_SESSION_DPI=144 scripts/wine-session \
	  ctest --test-dir build-windows --output-on-failure -R '^(TWindowTest[.]|Input/)' \
	  --timeout 60

# The Windows program after a finished calculation under Wine, in docs/screenshot-windows.png.
screenshot-windows: windows
	$(DEPS) screenshot windows-test
	scripts/screenshot-windows $(WINDOWS_PROGRAM) docs/screenshot-windows.png

# The Windows program's start to its first paint under Wine against a bare Win32 window, that
# window with the themed common controls loaded, and with the twenty controls but no layer.
bench-startup-windows: windows
	$(DEPS) windows-test
	cmake --build --preset windows -j $(JOBS) --target startup-program startup-bare \
	  startup-themed startup-controls
	scripts/wine-session bench/startup_wine.py --runs $(STARTUP_RUNS) \
	  build-windows/bench/startup-program.exe build-windows/bench/startup-bare.exe \
	  build-windows/bench/startup-themed.exe build-windows/bench/startup-controls.exe

# The arm64 build, cross-compiled with Debian's aarch64 compiler against Debian's arm64 Qt
# (preset arm64, in build-arm64/), and the whole suite under user-mode QEMU.
test-arm64:
	$(DEPS) build test arm64
	cmake --preset arm64
	cmake --build --preset arm64 -j $(JOBS)
	ctest --preset arm64 -j $(JOBS)

# The browser build: build-web/site/ (the page, the program's .js and .wasm, its style,
# icons, web app manifest, service worker and web font) and the zip of it beside. As with
# `program`, a fresh build-web/ is configured without the tests until `make test-web`.
web:
	$(DEPS) web
	test -f build-web/Makefile || cmake --preset web -DEC_TESTS=OFF
	cmake --build --preset web -j $(JOBS) --target web-site web-zip

# The site on the loopback (WEB_PORT, default any free port); the address is printed.
WEB_PORT ?= 0
serve-web: web
	scripts/serve-web build-web/site $(WEB_PORT)

# The core's tests under Node, and the page in headless Chromium: the action cases, the
# seeded session and the page's own cases.
test-web: web
	$(DEPS) web-test
	cmake --preset web
	cmake --build --preset web -j $(JOBS)
	ctest --preset web -j $(JOBS)

# The page after a finished calculation in headless Chromium, in docs/screenshot-web.png.
screenshot-web: web
	$(DEPS) web-test
	scripts/screenshot-web build-web/site docs/screenshot-web.png

# Navigation to the form's first paint beside a bare page with one entry, and the bytes of a
# first visit.
bench-startup-web: web
	$(DEPS) web-test
	bench/startup_web.js --runs $(STARTUP_RUNS) build-web/site

# The three targets, the number texts, the extended arithmetic against the x87 and the
# formula grammar, share FUZZ_SECONDS.
fuzz:
	$(DEPS) fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	scripts/run-fuzz build-fuzz/fuzz/number-text-fuzz $$(( ($(FUZZ_SECONDS) + 2) / 3 )) corpus
	scripts/run-fuzz build-fuzz/fuzz/extended-fuzz $$(( ($(FUZZ_SECONDS) + 2) / 3 )) extended-corpus
	scripts/run-fuzz build-fuzz/fuzz/formula-fuzz $$(( ($(FUZZ_SECONDS) + 2) / 3 )) formula-corpus

# What `make install` put in place and the folders it created, for `make uninstall`; kept
# outside the build folders, so that `make clean` does not lose it.
INSTALL_LIST := .make-install

install: program
	scripts/install-tree install build $(PREFIX) $(INSTALL_LIST)

uninstall:
	scripts/install-tree uninstall $(INSTALL_LIST)

# The Debian package, built apart with Debian's hardening flags, in build-package/; with
# ARCH=arm64, cross-built for arm64 in build-package-arm64/.
ifeq ($(ARCH),$(NATIVE_ARCH))
package:
	$(DEPS) run build package
	cmake --preset package
	cmake --build --preset package -j $(JOBS) --target package
else ifeq ($(ARCH),arm64)
package:
	$(DEPS) build package arm64
	cmake --preset package-arm64
	cmake --build --preset package-arm64 -j $(JOBS) --target package
else
package:
	@echo "make package: ARCH=$(ARCH): the package is built for $(NATIVE_ARCH) or, with ARCH=arm64, for arm64" >&2
	@exit 1
endif

clean:
	rm -rf build build-asan build-fuzz build-bench build-clang build-package build-windows \
	  build-arm64 build-package-arm64 build-web
