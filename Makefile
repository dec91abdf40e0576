# Front door of the build: every target first installs what a fresh Debian 12 machine lacks.
PROGRAM ?= trajectory
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
TSAN_DIR ?= build-tsan
WEB_DIR ?= build-web
WEB_PORT ?= 8000
# Debian's Emscripten runs its JavaScript optimiser with Debian's acorn.
NODE_MODULES ?= /usr/share/nodejs
JOBS ?= $(shell nproc)

.PHONY: all deps build run test test-sanitize bench bench-web web serve-web test-web install uninstall deb clean

all: build

deps:
	@bash scripts/install-deps

$(BUILD_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/bin/$(PROGRAM)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# The unit tests once more under AddressSanitizer and UndefinedBehaviorSanitizer, with clang,
# and the fuzz targets for a bounded time; then the window tests, where the program's thread
# and the input watcher's run side by side, and the unit tests under ThreadSanitizer in a build
# of their own. Any report
# fails the run (halt_on_error); tests/thread_sanitizer.supp names the third-party libraries
# left out, never our code.
test-sanitize: deps
	CC=clang CXX=clang++ cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug \
	  -DSUITE_SANITIZE=ON -DSUITE_FUZZ=ON -DSUITE_BENCH=OFF
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS) -L 'unit|fuzz'
	CC=clang CXX=clang++ cmake -S . -B $(TSAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DSUITE_TSAN=ON -DSUITE_BENCH=OFF
	cmake --build $(TSAN_DIR) -j $(JOBS)
	TSAN_OPTIONS="halt_on_error=1 suppressions=$(CURDIR)/tests/thread_sanitizer.supp" \
	  ctest --test-dir $(TSAN_DIR) --output-on-failure -j $(JOBS) -L 'unit|window'

# The programs, their desktop entries and icons, and the example scenarios, under CMake's
# default prefix (/usr/local) or PREFIX; DESTDIR is honoured.
install: build
	cmake --install $(BUILD_DIR) $(if $(PREFIX),--prefix "$(PREFIX)")

# Every file the last `make install` put in place (listed in $(BUILD_DIR)/install_manifest.txt).
uninstall:
	cmake -DMANIFEST=$(abspath $(BUILD_DIR))/install_manifest.txt -P desktop/uninstall.cmake

# The Debian package of the suite, $(BUILD_DIR)/physics-suite_VERSION_ARCH.deb: what `make install`
# puts in place, under /usr, with its copyright file and changelog (desktop/deb/).
deb: build
	cd $(BUILD_DIR) && cpack -G DEB

bench: build
	bash scripts/run-benchmarks $(BUILD_DIR)

# nbody's step rate in the page against the native off-screen display, and a waiting page's
# CPU.
bench-web: web
	cd web/tests && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund
	node bench/web_bench.js $(WEB_DIR) $(BUILD_DIR)/bin

# The static site in $(WEB_DIR)/site: the programs built with Emscripten, their tables made by
# the native build's tools.
web: build
	NODE_PATH=$(NODE_MODULES) emcmake cmake -S . -B $(WEB_DIR) -DCMAKE_BUILD_TYPE=Release \
	  -DSUITE_NATIVE_TOOLS=$(abspath $(BUILD_DIR))/tools
	NODE_PATH=$(NODE_MODULES) cmake --build $(WEB_DIR) -j $(JOBS)

serve-web: web
	@echo "The suite is at http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops the server)"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_DIR)/site

# The web build's unit tests under node, then the pages in headless Chromium and in headless
# Firefox ESR.
test-web: web
	@bash scripts/install-deps --web-tests
	ctest --test-dir $(WEB_DIR) --output-on-failure
	cd web/tests && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund
	node web/tests/run_tests.js $(WEB_DIR)/site $(BUILD_DIR)/bin
	SUITE_BROWSER=firefox node web/tests/run_tests.js $(WEB_DIR)/site $(BUILD_DIR)/bin

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(TSAN_DIR) $(WEB_DIR)
