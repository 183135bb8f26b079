# Thin wrapper over CMake: `make run` builds the programs and runs roster,
# slice and the gridtext command on examples/planets.csv; `make test` builds
# and runs every test. Only `make test` needs GoogleTest.
BUILD ?= build
GRIDTEXT_WERROR ?= OFF
CMAKE_ARGS ?=
GENERATOR := $(if $(shell command -v ninja 2>/dev/null),-G Ninja,)
EXAMPLE := examples/planets.csv

.PHONY: all configure build run test clean

all: build

configure:
	@cmake -S . -B $(BUILD) $(if $(wildcard $(BUILD)/CMakeCache.txt),,$(GENERATOR)) \
	  -DGRIDTEXT_WERROR=$(GRIDTEXT_WERROR) $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD)

run: configure
	@cmake --build $(BUILD) --target roster slice gridtext_cli
	@$(BUILD)/bin/roster
	@$(BUILD)/bin/slice
	@echo '$$ gridtext $(EXAMPLE)'
	@$(BUILD)/bin/gridtext $(EXAMPLE)

# Configured without GoogleTest, the build has no tests: say what to install
# before building anything.
test: configure
	@if [ -e $(BUILD)/tests-not-configured.txt ]; then \
	  echo "gridtext: $$(cat $(BUILD)/tests-not-configured.txt)" >&2; exit 1; fi
	@cmake --build $(BUILD)
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j 2

clean:
	rm -rf $(BUILD)
