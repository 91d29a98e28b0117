# The two commands of the quick start are `make run` and `make test`; the rest serve development.
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 60
STARTUP_RUNS ?= 40
PROGRAM := build/app/elemental-composition

.PHONY: all deps configure build run test test-asan bench bench-startup fuzz screenshot install uninstall package clean

all: build

deps:
	scripts/install-deps

configure: deps
	cmake --preset default

build: configure
	cmake --build --preset default -j $(JOBS)

run: build
	$(PROGRAM)

test: build
	ctest --preset default -j $(JOBS)

test-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: build
	build/bench/calc-bench

# The program's start to its first paint against a bare window and one with a label.
bench-startup: build
	bench/startup_driver.py --runs $(STARTUP_RUNS) build/bench/startup-program \
	  build/bench/startup-bare build/bench/startup-label

# The window after a finished calculation, in docs/screenshot.png.
screenshot: build
	scripts/screenshot $(PROGRAM) docs/screenshot.png

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	scripts/run-fuzz build-fuzz/fuzz/number-text-fuzz $(FUZZ_SECONDS)

# cpack rewrites build/install_manifest.txt with its own staging paths, so `make install`
# keeps a copy for `make uninstall`.
install: build
	cmake --install build --prefix $(PREFIX)
	cp build/install_manifest.txt build/make-install-manifest.txt

uninstall:
	@test -f build/make-install-manifest.txt || \
	  { echo "make uninstall: no build/make-install-manifest.txt; run make install first" >&2; exit 1; }
	xargs -r -d '\n' rm -fv -- < build/make-install-manifest.txt
	rm -f build/make-install-manifest.txt

# The Debian package, in build/.
package: build
	cmake --build --preset default --target package

clean:
	rm -rf build build-asan build-fuzz
