# Thin wrapper over the install script and CMake.
BUILD       ?= build
ASAN_BUILD  ?= build-asan
FUZZ_BUILD  ?= build-fuzz
BENCH_BUILD ?= build-bench
JOBS        ?= $(shell nproc)
FUZZ_SECONDS ?= 300
# Warnings are errors in CI (CI=true), or with WERROR=ON.
WERROR      ?= $(if $(filter true,$(CI)),ON,OFF)

.PHONY: all deps configure build run check test test-asan format format-check bench fuzz fuzz-build package clean

all: build

deps:
	bash scripts/install-deps.sh

configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFEE_WERROR=$(WERROR)

build: deps configure
	cmake --build $(BUILD) -j$(JOBS)

run: build
	bash scripts/run.sh $(BUILD)/app/feecalc

# The edit-compile-test loop: the offscreen tests, in seconds.
check: configure
	cmake --build $(BUILD) -j$(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS) -L fast

# Everything, as CI runs it: the whole suite, the sanitizers, the fuzzer and the format.
test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)
	$(MAKE) test-asan
	$(MAKE) fuzz FUZZ_SECONDS=30
	$(MAKE) format-check

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DFEE_SANITIZE=ON -DFEE_WERROR=$(WERROR)
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j$(JOBS) -LE nosanitize

format:
	bash scripts/format.sh

format-check: deps
	bash scripts/format.sh --check

bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DFEE_BENCH=ON -DBUILD_TESTING=OFF
	cmake --build $(BENCH_BUILD) -j$(JOBS)
	bash scripts/bench.sh $(BENCH_BUILD)

fuzz-build: deps
	cmake -S . -B $(FUZZ_BUILD) -DFEE_FUZZ_ONLY=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFEE_WERROR=$(WERROR)
	cmake --build $(FUZZ_BUILD) -j$(JOBS)

fuzz: fuzz-build
	bash scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD)
