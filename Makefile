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

# The game in a browser: build-web/ holds index.html, snail.js and snail.wasm,
# built with Emscripten. Its JavaScript optimiser finds its modules through
# NODE_PATH where node is not Debian's own.
WEB_BUILD ?= build-web
WEB_PORT ?= 8000
WEB_ENV = NODE_PATH=/usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))

.PHONY: web web-serve web-measure

web:
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DSNAIL_WEB=ON -DCMAKE_BUILD_TYPE=MinSizeRel $(CMAKE_FLAGS)
	$(WEB_ENV) cmake --build $(WEB_BUILD)

web-serve: web
	@echo "snail in a browser: http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops the server)"
	python3 -m http.server --bind 127.0.0.1 --directory $(WEB_BUILD) $(WEB_PORT)

# The page's size and how soon it shows the main menu, in headless Chromium.
web-measure: web all
	node tests/web/page_test.mjs --page $(WEB_BUILD) --headless $(BUILD)/tests/web/snail_headless_screen --measure
