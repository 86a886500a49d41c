# Thin wrapper over CMake and Ninja so that the two everyday commands stay short.
BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: all play test clean

all: $(BUILD)/build.ninja
	cmake --build $(BUILD)

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

play: all
	./$(BUILD)/snail

test: all
	ctest --test-dir $(BUILD) --output-on-failure

clean:
	rm -rf $(BUILD)
