# The two commands of the README, and a few more.
PREFIX ?= /usr/local
# The presets build with Ninja; without it, with make.
PRESET_FLAGS = --log-level=WARNING $(if $(shell command -v ninja),,-G "Unix Makefiles")
# The program builds without GoogleTest (the tests come along when it is
# installed); the targets that run tests insist on them.
WITH_TESTS = -DLINEFORGE_TESTS=ON
TESTS_IF_FOUND = -DLINEFORGE_TESTS=AUTO

.PHONY: all run test build debug asan asan-test install bench clean

all: build

build:
	cmake --preset release $(PRESET_FLAGS) $(TESTS_IF_FOUND)
	cmake --build --preset release

run: build
	./build/release/lineforge

test:
	cmake --preset release $(PRESET_FLAGS) $(WITH_TESTS)
	cmake --build --preset release
	ctest --preset release

debug:
	cmake --preset debug $(PRESET_FLAGS) $(TESTS_IF_FOUND)
	cmake --build --preset debug

asan:
	cmake --preset asan $(PRESET_FLAGS) $(TESTS_IF_FOUND)
	cmake --build --preset asan

asan-test:
	cmake --preset asan $(PRESET_FLAGS) $(WITH_TESTS)
	cmake --build --preset asan
	ctest --preset asan

install: build
	cmake --install build/release --prefix "$(PREFIX)"

clean:
	rm -rf build

# Our cores beside the standard tools on 200 MB files (BENCH_BYTES, BENCH_RUNS
# override), and the Google Benchmark programs.
bench:
	@[ -f /usr/include/benchmark/benchmark.h ] || [ "$$(id -u)" != 0 ] || \
	  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq libbenchmark-dev </dev/null
	cmake --preset release $(PRESET_FLAGS) $(WITH_TESTS) -DLINEFORGE_BENCH=ON
	cmake --build --preset release
	./build/release/bench/core_benchmarks
	bash bench/compare.sh build/release
