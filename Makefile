# Entry points. `make test` and `make demo` do all set-up on a fresh Debian
# machine (as root): packages, cached third-party builds, the build itself.

BUILD      ?= build
FLAVOUR    ?= loopback
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

MAKEFLAGS += --no-print-directory

DEPS_PREFIX = $(shell tools/build-deps.sh --print)

.PHONY: all packages deps configure build test demo bench fuzz screenshots production clean

all: build

packages:
	@tools/install-packages.sh

deps: packages
	@tools/build-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G "Unix Makefiles" \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-i686.cmake \
	  -DORV_DEPS_PREFIX=$(DEPS_PREFIX) -DORV_FLAVOUR=$(FLAVOUR) $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

test: build
	@testing/wine/prefix.sh run ctest --test-dir $(BUILD) --output-on-failure -j1

demo: build
	@testing/wine/prefix.sh run testing/demo.sh $(BUILD)

# Benchmarks: each figure as a ratio against a native baseline measured in
# the same command (not part of `make test`); see docs/benchmarks.md.
bench: build
	@tools/install-packages.sh --bench
	@testing/wine/prefix.sh run python3 -B testing/bench/bench.py $(BUILD) $(BENCH_ARGS)

# Time-boxed fuzzing of the platform-free parsers, built natively with
# clang and libFuzzer into build-fuzz/ (not part of `make test`);
# FUZZ_SECONDS per target, default 60. See docs/security.md.
FUZZ_SECONDS ?= 60
fuzz: packages
	@tools/install-packages.sh --fuzz
	@FUZZ_SECONDS=$(FUZZ_SECONDS) tests/fuzz/run.sh $(FUZZ_TARGETS)

# Each skinned control and message-box form, photographed under Xvfb into
# $(BUILD)/screenshots/.
screenshots: build
	@testing/wine/prefix.sh run testing/screenshots/take.sh $(BUILD)

# The production flavour: the maker's endpoints and keys, no test hooks, no
# tests. KEYS names the folder of the maker's public keys; SIGNING_KEY the
# trailer key that signs the result (optional).
production:
	@$(MAKE) --no-print-directory build BUILD=build-production FLAVOUR=production \
	  CMAKE_ARGS="-DORV_BUILD_TESTS=OFF -DORV_PRODUCTION_KEY_DIR=$(KEYS) -DORV_PRODUCTION_SIGNING_KEY=$(SIGNING_KEY)"

clean:
	rm -rf build build-production build-fuzz
