# Thin wrapper over CMake + Ninja. Every target configures as needed.
BUILD       ?= build
ASAN_BUILD  ?= build-asan
DEBUG_BUILD ?= build-debug
FUZZ_BUILD  ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS        ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all setup build run run-monitor test asan debug bench fuzz clean install

all: build

# The packages a fresh machine lacks (apt-get, as root or through sudo); quick when all are there.
setup:
	@bash tools/setup.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# Builds and starts the benchmark. It runs in a working folder of the user's data directory,
# so the stat files and reports it writes never land in the checkout. RUN_ARGS go to the
# program (for example RUN_ARGS=--display=headless). Without an X display and RUN_ARGS it runs
# every test once without a window and says where the results went.
RUN_DIR  ?= $(or $(XDG_DATA_HOME),$(HOME)/.local/share)/kestrune/work
RUN_ARGS ?=

run: setup build
	bash tools/run-benchmark.sh "$(abspath $(BUILD))/kestrune" "$(RUN_DIR)" $(RUN_ARGS)

# The same for the resource monitor, in the same folder (its log, KSTRSRM.LOG, goes there).
run-monitor: setup build
	mkdir -p "$(RUN_DIR)"
	cd "$(RUN_DIR)" && "$(abspath $(BUILD))/kstrsrm" $(RUN_ARGS)

# Installs the programs, their menu entries and icons under PREFIX (bin/, share/).
PREFIX ?= $(HOME)/.local
install: build
	cmake --install $(BUILD) --prefix "$(PREFIX)"

test: setup build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

$(ASAN_BUILD)/build.ninja:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKESTRUNE_SANITIZE=ON $(CMAKE_FLAGS)

asan: $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

$(DEBUG_BUILD)/build.ninja:
	cmake -S . -B $(DEBUG_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)

debug: $(DEBUG_BUILD)/build.ninja
	cmake --build $(DEBUG_BUILD) -j $(JOBS)

# Google Benchmark programs; JSON results go to $(BUILD)/benchmarks/.
bench: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	mkdir -p $(BUILD)/benchmarks
	@for b in $$(find $(BUILD) -name '*_bench' -type f -perm -u+x | sort); do \
	  n=$$(basename $$b); echo "== $$n"; \
	  $$b --benchmark_out=$(BUILD)/benchmarks/$$n.json --benchmark_out_format=json || exit 1; \
	done

# libFuzzer targets, built with clang, each run for FUZZ_SECONDS. A folder NAME_seeds beside a
# target's source is read as extra starting corpus.
$(FUZZ_BUILD)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRUNE_FUZZ=ON $(CMAKE_FLAGS)

fuzz: $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@for f in $$(find $(FUZZ_BUILD) -name '*_fuzz' -type f -perm -u+x | sort); do \
	  n=$$(basename $$f); echo "== $$n"; mkdir -p $(FUZZ_BUILD)/corpus/$$n; \
	  seeds=$$(find platform kit bench monitor tools -type d -name "$${n}_seeds" 2>/dev/null); \
	  $$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 $(FUZZ_BUILD)/corpus/$$n $$seeds || exit 1; \
	done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(DEBUG_BUILD) $(FUZZ_BUILD)
