# Thin wrapper over the install script and CMake.

# A package build goes through debian/rules and CMake alone. This file
# installs system packages and starts test servers, so it refuses to run
# under dpkg-buildpackage (which always sets DEB_RULES_REQUIRES_ROOT).
ifdef DEB_RULES_REQUIRES_ROOT
$(error this Makefile is not for package builds; debian/rules builds through CMake)
endif

BUILD       ?= build
ASAN_BUILD  ?= build-asan
FUZZ_BUILD  ?= build-fuzz
BENCH_BUILD ?= build-bench
JOBS        ?= $(shell nproc)
FUZZ_SECONDS ?= 300
# Warnings are errors in CI (CI=true), or with WERROR=ON.
WERROR      ?= $(if $(filter true,$(CI)),ON,OFF)

.PHONY: all deps deps-run configure configured build run check test test-asan reference format format-check bench fuzz fuzz-build package clean

all: build

# deps-run: what building and opening the window need; deps adds the test tools.
deps:
	@bash scripts/install-deps.sh --test

deps-run:
	@bash scripts/install-deps.sh --run

configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFEE_WERROR=$(WERROR)

# The build folder is configured once: its build runs CMake again itself when
# a CMakeLists.txt changes. Only a folder made with other warnings asked for
# is configured anew.
configured: $(if $(shell grep -qsx 'FEE_WERROR:BOOL=$(WERROR)' $(BUILD)/CMakeCache.txt && echo yes),,configure)

build: deps-run configured
	cmake --build $(BUILD) -j$(JOBS)

run: build
	bash scripts/run.sh $(BUILD)/app/feecalc

# Said when a run fails because the window no longer matches its reference screenshots.
REFERENCE_HINT = if grep -qs tst_realwindow Testing/Temporary/LastTestsFailed.log; then \
  echo "The window differs from its reference screenshots (see above). If the change is intended: make reference"; fi

# The edit-compile-test loop: the offscreen tests and the real window's screenshot, in seconds.
check: deps-run configured
	cmake --build $(BUILD) -j$(JOBS)
	cd $(BUILD) && { ctest --output-on-failure -j$(JOBS) -L 'fast|xvfb' || { $(REFERENCE_HINT); exit 1; }; }

# Writes the reference screenshots for the running library versions (a set in tests/reference).
reference: configured
	cmake --build $(BUILD) -j$(JOBS)
	cd $(BUILD) && FEE_UPDATE_REFERENCE=1 ctest --output-on-failure -R '^(tst_realwindow|tst_estimate_page)$$'

# git's view of the source tree, saved before a run and compared after it
# (77: not a git checkout, nothing to compare), less the build folders the
# run makes.
TREE_VIEW = $(BUILD)/tree-before-make-test
TREE_SNAPSHOT = bash scripts/tree-snapshot.sh
TREE_BUILDS = $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)

# Everything, as CI runs it: the whole suite, the sanitizers, the fuzzer and
# the format; then the tree must be as it was. Configured anew after the
# test group's install, whose tools (appstreamcli) the configuration asks.
test: deps configure build
	$(TREE_SNAPSHOT) save . $(TREE_VIEW) $(TREE_BUILDS) || [ $$? = 77 ]
	cd $(BUILD) && { ctest --output-on-failure -j$(JOBS) || { $(REFERENCE_HINT); exit 1; }; }
	$(MAKE) test-asan
	$(MAKE) fuzz FUZZ_SECONDS=30
	$(MAKE) format-check
	$(TREE_SNAPSHOT) compare . $(TREE_VIEW) $(TREE_BUILDS) || [ $$? = 77 ]

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DFEE_SANITIZE=ON -DFEE_WERROR=$(WERROR)
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && { ctest --output-on-failure -j$(JOBS) -LE nosanitize || { $(REFERENCE_HINT); exit 1; }; }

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

# The Debian packages, built by dpkg-buildpackage from a copy of this tree
# (hardened, the offscreen tests run) into $(BUILD)/deb.
package: deps
	bash scripts/make-deb.sh . $(BUILD)/deb

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD)
