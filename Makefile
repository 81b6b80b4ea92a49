# The two entry points: `make run` and `make test`. Everything else is a helper of those.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Paths relative to the clone, so the compiler cache serves every clone of the project.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: setup configure build run test bench clean

setup:
	@bash scripts/setup.sh

configure: setup
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS); fi

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	mkdir -p run
	cd run && ../$(BUILD_DIR)/shell/mercanta

# The embedded engine's lock files stay in the build tree, apart from other checkouts and the machine's own.
# The benchmarks are left out of `build` (they are not needed to run the program); building them here
# keeps CI compiling them.
test: build
	cmake --build $(BUILD_DIR) -j $(JOBS) --target mercanta_benchmarks
	mkdir -p $(BUILD_DIR)/fb_lock
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen FIREBIRD_LOCK=$(abspath $(BUILD_DIR))/fb_lock ctest --output-on-failure -j $(JOBS) --timeout 600

# Each benchmark runs several times (those that fix their own count keep it): read the medians.
BENCH_REPETICOES ?= 3
bench: build
	cmake --build $(BUILD_DIR) -j $(JOBS) --target mercanta_benchmarks
	$(BUILD_DIR)/bench/mercanta_bench --benchmark_repetitions=$(BENCH_REPETICOES)

clean:
	rm -rf $(BUILD_DIR)
