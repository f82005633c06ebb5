# make run   installs what is missing, builds and starts the program
# make test  installs what is missing, builds and runs every test headless
# make bench builds and runs the benchmarks
# make package builds the Debian package of the program into $(BUILD)/ (CPack)
# make fuzz  builds the readers' fuzz target with clang and runs it for FUZZ_SECONDS; inputs
#            that fail land in fuzz/crashes/, which the tests replay

BUILD      ?= build
TEST_BUILD ?= build-test
JOBS       ?= $(shell nproc)
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: all deps build build-test run test bench package fuzz clean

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

package: build
	cd $(BUILD) && cpack -G DEB

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQOR_FUZZ=ON -DQOR_TESTS=OFF -DQOR_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_readers
	mkdir -p $(FUZZ_BUILD)/corpus fuzz/crashes
	$(FUZZ_BUILD)/fuzz/fuzz_readers -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -timeout=10 \
	  -artifact_prefix=fuzz/crashes/ -print_final_stats=1 $(FUZZ_BUILD)/corpus fuzz/corpus

clean:
	rm -rf $(BUILD) $(TEST_BUILD)
