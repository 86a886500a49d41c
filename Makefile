# Thin wrapper over CMake and Ninja so that the everyday commands stay short.
BUILD ?= build
CMAKE_FLAGS ?=
# Tests run side by side, one per core.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all game play test deb clean FORCE

# Everything: the game, the tests and the benchmarks.
all: $(BUILD)/build.ninja
	cmake --build $(BUILD)

# Only what the game needs: both programs and the run-time module.
game: $(BUILD)/build.ninja
	cmake --build $(BUILD) --target game

play: game
	./$(BUILD)/snail

test: all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The flags the build folder was configured with. Other flags configure it
# afresh, so that none of the old ones linger in its cache.
$(BUILD)/cmake-flags: export SNAIL_CMAKE_FLAGS := $(CMAKE_FLAGS)
$(BUILD)/cmake-flags: FORCE
	@mkdir -p $(@D)
	@printf '%s\n' "$$SNAIL_CMAKE_FLAGS" | cmp -s - $@ || printf '%s\n' "$$SNAIL_CMAKE_FLAGS" > $@

$(BUILD)/build.ninja: $(BUILD)/cmake-flags
	cmake --fresh -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
	@touch $@

# A Debian package of the game, built in a folder of its own.
deb:
	cmake --fresh -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DSNAIL_TESTS=OFF \
	  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games
	cmake --build build-deb --target game
	cd build-deb && cpack -G DEB

clean:
	rm -rf $(BUILD) build-deb
