# The two commands of the README, and a few more.
PREFIX ?= /usr/local
# The presets build with Ninja; without it, with make.
PRESET_FLAGS = --log-level=WARNING $(if $(shell command -v ninja),,-G "Unix Makefiles")
# The program builds without GoogleTest (the tests come along when it is
# installed); the targets that run tests insist on them.
WITH_TESTS = -DLINEFORGE_TESTS=ON
TESTS_IF_FOUND = -DLINEFORGE_TESTS=AUTO

.PHONY: all run test build debug asan asan-test install bench clean fuzz faults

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

# The libFuzzer targets of fuzz/, each for FUZZ_SECONDS (60 unless given),
# FUZZ_JOBS of them at a time (half the processors unless given), built with
# clang; clang and its fuzzer runtime are installed when missing.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?=
fuzz:
	@{ command -v clang++ >/dev/null && ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; } || \
	  [ "$$(id -u)" != 0 ] || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang libclang-rt-14-dev </dev/null
	cmake --preset fuzz $(PRESET_FLAGS)
	cmake --build --preset fuzz
	FUZZ_JOBS=$(FUZZ_JOBS) bash fuzz/run.sh build/fuzz $(FUZZ_SECONDS)

# The fault tests of tests/e2e/faults_test.sh, the slow ones included:
# signals during a copy and a sort, window changes during a copy, one line
# of 200 MB through the search-and-replace dialogue.
faults: build
	bash tests/e2e/faults_test.sh build/release/lineforge all build/release/bench/lineforge_run
