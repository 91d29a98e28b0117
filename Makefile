# The two commands of the quick start are `make run` and `make test`; the rest serve development.
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 60
PROGRAM := build/app/elemental-composition

.PHONY: all deps configure build run test test-asan bench fuzz screenshot install package clean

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

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	scripts/run-fuzz build-fuzz/fuzz/number-text-fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build build-asan build-fuzz
