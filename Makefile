# Thin wrapper over CMake and Ninja so that the everyday commands stay short.
# ./snail.sh installs what they need first.
BUILD ?= build
CMAKE_FLAGS ?=
# Tests run side by side, one per core.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all game play test deb clean FORCE

# Stops with a hint when a tool is missing: $(call needs,TOOLS,COMMAND THAT INSTALLS THEM).
needs = for tool in $(1); do command -v $$tool >/dev/null || { \
  echo "make: $$tool not found; $(2) installs what is missing (packages.txt lists it)" >&2; \
  exit 1; }; done

# Everything: the game, the tests and the benchmarks.
all: $(BUILD)/build.ninja
	cmake --build $(BUILD)

# Only what the game needs: both programs and the run-time module.
game: $(BUILD)/build.ninja
	cmake --build $(BUILD) --target game

play: game
	./$(BUILD)/snail

# Ends with every test that did not run and why, and fails when one did not.
test: all
	@sh tests/run_tests.sh $(BUILD) -j $(JOBS)

# The flags the build folder was configured with. Other flags configure it
# afresh, so that none of the old ones linger in its cache.
$(BUILD)/cmake-flags: export SNAIL_CMAKE_FLAGS := $(CMAKE_FLAGS)
$(BUILD)/cmake-flags: FORCE
	@mkdir -p $(@D)
	@printf '%s\n' "$$SNAIL_CMAKE_FLAGS" | cmp -s - $@ || printf '%s\n' "$$SNAIL_CMAKE_FLAGS" > $@

# A configure that missed a package (CMake leaves a note of what it did not
# find) runs again once packages have been installed since, as dpkg's
# database tells; without dpkg, every time.
$(BUILD)/build.ninja: $(BUILD)/cmake-flags \
  $(if $(wildcard $(BUILD)/not-found.txt),$(or $(wildcard /var/lib/dpkg/status),FORCE))
	@$(call needs,cmake ninja c++,./snail.sh play)
	cmake --fresh -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
	@touch $@

# A Debian package of the game, built in a folder of its own. Its files are
# dated by the commit's time, so that two packages of one commit are the same.
DEB_BUILD ?= build-deb
deb: export SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null)
deb:
	cmake --fresh -S . -B $(DEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DSNAIL_TESTS=OFF \
	  -DSNAIL_DEB=ON -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games
	cmake --build $(DEB_BUILD) --target game
	cd $(DEB_BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(DEB_BUILD) $(WEB_BUILD)

# The game in a browser: build-web/ holds index.html, snail.js and snail.wasm,
# built with Emscripten. Its JavaScript optimiser finds its modules through
# NODE_PATH where node is not Debian's own.
WEB_BUILD ?= build-web
WEB_PORT ?= 8000
WEB_ENV = NODE_PATH=/usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))

.PHONY: web web-serve web-measure

web:
	@$(call needs,emcmake cmake ninja,./snail.sh web)
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DSNAIL_WEB=ON -DCMAKE_BUILD_TYPE=MinSizeRel $(CMAKE_FLAGS)
	$(WEB_ENV) cmake --build $(WEB_BUILD)

web-serve: web
	@echo "snail in a browser: http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops the server)"
	python3 -m http.server --bind 127.0.0.1 --directory $(WEB_BUILD) $(WEB_PORT)

# The page's size and how soon it shows the main menu, in headless Chromium.
web-measure: web all
	node tests/web/page_test.mjs --page $(WEB_BUILD) --headless $(BUILD)/tests/web/snail_headless_screen --measure
