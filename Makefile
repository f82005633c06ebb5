# make run   installs what is missing, builds and starts the program
# make test  installs what is missing, builds and runs every test headless
# make test-fast builds the test build and runs its tests but those heard in real time
#            (ctest -LE realtime: the speech through the sound server, the long reading, the
#            speech service): the inner loop
# make bench builds and runs the benchmarks
# make startup-bench times start -> first paint -> exit of the program against a bare Qt
#            Widgets window, with and without the speech service (bench/startup.sh)
# make package builds the Debian package of the program into $(BUILD)/ (CPack)
# make soak  runs the random-action soak through the main window on the release build:
#            SOAK_ACTIONS actions in all (1 000 000), on fresh windows of 2 000 each, from
#            seed SOAK_SEED; prints the actions per second, and a failing seed's shortest
#            action list (written to $(BUILD)/soak-seed-N.txt)
# make long-reading reads a 100 000-character text aloud to its end in a release build and
#            prints the resident size, the segments and the gaps (tests/longreading)
# make fuzz  builds both fuzz targets with clang and runs each for FUZZ_SECONDS:
#   make fuzz-readers   the readers of stored data; failing inputs land in fuzz/crashes/
#   make fuzz-journal   editing sessions with undo and redo; failing inputs land in
#                       fuzz/journal-crashes/
#            the tests replay both folders

BUILD      ?= build
TEST_BUILD ?= build-test
JOBS       ?= $(shell nproc)
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
# What the system libraries keep for the whole run is no finding (tools/lsan.supp).
FUZZ_ENV   = LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0
SOAK_ACTIONS ?= 1000000
SOAK_SEED ?= 1000
LONG_BUILD ?= build-long
LONG_CHARS ?= 100000

.PHONY: all deps build build-test run test test-fast bench startup-bench soak package long-reading fuzz fuzz-build fuzz-readers fuzz-journal clean

all: build

deps:
	@bash tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOR_TESTS=OFF -DQOR_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)

build-test: deps
	cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQOR_SANITIZE=ON -DQOR_TESTS=ON -DQOR_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g"
	cmake --build $(TEST_BUILD) -j $(JOBS)

run: build
	./$(BUILD)/qor

# The benchmarks are built (not run) by the test command so that they keep compiling.
test: build build-test
	bash tools/run-tests.sh $(TEST_BUILD)

test-fast: build-test
	bash tools/run-tests.sh $(TEST_BUILD) -LE realtime

soak: build
	QT_QPA_PLATFORM=offscreen ./$(BUILD)/soak/qor_soak --seed $(SOAK_SEED) --total $(SOAK_ACTIONS) --actions 2000 \
	  --quiet --out $(BUILD)

package: build
	cd $(BUILD) && cpack -G DEB

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

startup-bench: build
	bash bench/startup.sh $(BUILD)

long-reading: deps
	cmake -S . -B $(LONG_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOR_TESTS=ON -DQOR_BENCH=OFF
	cmake --build $(LONG_BUILD) -j $(JOBS) --target longreading_tests
	bash tools/long-reading.sh $(LONG_BUILD)/tests/longreading_tests $(LONG_CHARS)

fuzz: fuzz-readers fuzz-journal

fuzz-build: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQOR_FUZZ=ON -DQOR_TESTS=OFF -DQOR_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_readers fuzz_journal

fuzz-readers: fuzz-build
	mkdir -p $(FUZZ_BUILD)/corpus fuzz/crashes
	$(FUZZ_ENV) $(FUZZ_BUILD)/fuzz/fuzz_readers -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -timeout=10 \
	  -artifact_prefix=fuzz/crashes/ -print_final_stats=1 $(FUZZ_BUILD)/corpus fuzz/corpus

fuzz-journal: fuzz-build
	mkdir -p $(FUZZ_BUILD)/journal-corpus fuzz/journal-crashes
	$(FUZZ_ENV) $(FUZZ_BUILD)/fuzz/fuzz_journal -max_total_time=$(FUZZ_SECONDS) -max_len=2048 -timeout=10 \
	  -artifact_prefix=fuzz/journal-crashes/ -print_final_stats=1 $(FUZZ_BUILD)/journal-corpus fuzz/journal-corpus

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(LONG_BUILD)
