# Thin wrapper over CMake: `make run` builds the programs and runs roster and
# slice (the gridtext command is built, not run: it waits for input), `make
# test` builds and runs every test.
BUILD ?= build
GRIDTEXT_WERROR ?= OFF
CMAKE_ARGS ?=
GENERATOR := $(if $(shell command -v ninja 2>/dev/null),-G Ninja,)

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

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j 2

clean:
	rm -rf $(BUILD)
