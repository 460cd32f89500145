BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# Options for the game that `make run` starts, e.g. make run ARGS="--size 360x640"
ARGS ?=

WEB_BUILD_DIR ?= build-web
# Where make serve-web listens; 0 takes a free port (printed).
WEB_HOST ?= 127.0.0.1
WEB_PORT ?= 0

.PHONY: deps build run test web web-deps serve-web fuzz record-sim clean

deps:
	@bash scripts/install-deps

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	bash scripts/run-game $(BUILD_DIR) $(ARGS)

# The web tests join when the web toolchain is installed (make web installs it); otherwise one
# line says they were skipped.
test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	JOBS=$(JOBS) bash scripts/test-web $(WEB_BUILD_DIR) $(BUILD_DIR)

web-deps:
	@bash scripts/install-web-deps $(WEB_BUILD_DIR)/deps

# The game for the browser, in $(WEB_BUILD_DIR)/page (installing what is missing).
web: web-deps
	JOBS=$(JOBS) bash scripts/build-web $(WEB_BUILD_DIR) $(BUILD_DIR)

serve-web: web
	python3 scripts/serve-web $(WEB_BUILD_DIR)/page --host $(WEB_HOST) --port $(WEB_PORT)

FUZZ_SECONDS ?= 60
fuzz: deps
	JOBS=$(JOBS) bash scripts/fuzz $(FUZZ_SECONDS)

# Re-records the reference run the tests compare with; only after a change meant to move behaviour.
record-sim: build
	bash scripts/record-sim $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) $(WEB_BUILD_DIR)
