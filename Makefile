# The two commands a newcomer needs: `make run` and `make test`.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
RELEASE := build/release
DEBUG := build/debug-asan
FUZZ := build/fuzz
SAMPLE := examples/welcome.qlxivl

.PHONY: all deps build build-debug test test-release test-debug run fuzz pot bench format clean

all: build

deps:
	scripts/install-deps

$(RELEASE)/build.ninja:
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release

$(DEBUG)/build.ninja:
	cmake -S . -B $(DEBUG) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQLX_SANITIZE=ON -DQLX_BENCH=OFF

build: deps $(RELEASE)/build.ninja
	ninja -C $(RELEASE) -j$(JOBS)

build-debug: deps $(DEBUG)/build.ninja
	ninja -C $(DEBUG) -j$(JOBS)

test-release: build
	ctest --test-dir $(RELEASE) -j$(JOBS) --output-on-failure

test-debug: build-debug
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(DEBUG) -j$(JOBS) --output-on-failure

# A release build and a sanitized debug build, each with every test.
test: test-release test-debug

# With a display: the sample in the desktop reader. Without one: the sample through `inkvault show`.
run: build
	@if { [ -n "$$DISPLAY" ] || [ -n "$$WAYLAND_DISPLAY" ]; } && [ -x $(RELEASE)/src/app/inkvault-reader ]; then \
	  echo "Opening $(SAMPLE) in inkvault-reader."; \
	  echo "In the passphrase dialog choose reader@example.com and type the passphrase: inkvault"; \
	  $(RELEASE)/src/app/inkvault-reader $(SAMPLE); \
	else \
	  echo "No display: showing $(SAMPLE) with inkvault show."; \
	  scripts/show-sample $(RELEASE) $(SAMPLE); \
	fi

$(FUZZ)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQLX_FUZZ=ON

fuzz: deps $(FUZZ)/build.ninja
	ninja -C $(FUZZ) -j$(JOBS)

# Regenerates po/default.pot from the windows' texts and merges it into every catalog.
pot: build
	ninja -C $(RELEASE) pot

bench: build
	bench/run-all $(RELEASE)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
