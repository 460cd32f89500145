BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# Options for the game that `make run` starts, e.g. make run ARGS="--size 360x640"
ARGS ?=

.PHONY: deps build run test fuzz record-sim clean

deps:
	@bash scripts/install-deps

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	bash scripts/run-game $(BUILD_DIR) $(ARGS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

FUZZ_SECONDS ?= 60
fuzz: deps
	JOBS=$(JOBS) bash scripts/fuzz $(FUZZ_SECONDS)

# Re-records the reference run the tests compare with; only after a change meant to move behaviour.
record-sim: build
	bash scripts/record-sim $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
