# Thin wrapper over CMake and Ninja so that the two everyday commands stay short.
BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: all play test clean FORCE

all: $(BUILD)/build.ninja
	cmake --build $(BUILD)

# The flags the build folder was configured with. Other flags configure it
# afresh, so that none of the old ones linger in its cache.
$(BUILD)/cmake-flags: export SNAIL_CMAKE_FLAGS := $(CMAKE_FLAGS)
$(BUILD)/cmake-flags: FORCE
	@mkdir -p $(@D)
	@printf '%s\n' "$$SNAIL_CMAKE_FLAGS" | cmp -s - $@ || printf '%s\n' "$$SNAIL_CMAKE_FLAGS" > $@

$(BUILD)/build.ninja: $(BUILD)/cmake-flags
	cmake --fresh -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
	@touch $@

play: all
	./$(BUILD)/snail

test: all
	ctest --test-dir $(BUILD) --output-on-failure

clean:
	rm -rf $(BUILD)
