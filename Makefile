# The two commands of the README:
#   make run   installs what building and running need, builds and starts Tavrin
#   make test  installs that and what the tests need, builds and runs every test
# Both work as root and as a user with sudo.

# Build folders, relative to this folder or absolute.
BUILD_DIR ?= build
TEST_BUILD_DIR ?= build-test
FUZZ_BUILD_DIR ?= build-fuzz
# How long `make test` runs each fuzz target on its seeds.
FUZZ_SECONDS ?= 20
# Test builds talk to the loopback fixture server instead of the real Gemini site.
TEST_GEMINI_ORIGIN ?= http://127.0.0.1:47213
JOBS ?= $(shell nproc)

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
# What building and running Tavrin need.
PACKAGES := cmake ninja-build g++ pkg-config make \
	libgtkmm-4.0-dev libwebkitgtk-6.0-dev libsoup-3.0-dev \
	libsqlitecpp-dev libsqlite3-dev nlohmann-json3-dev libicu-dev \
	libportal-gtk4-dev libx11-dev adwaita-icon-theme
# What making the Debian package adds: dpkg-shlibdeps, and `file`, with which cpack finds the
# programs to strip and to compute dependencies of.
PACKAGE_TOOLS := dpkg-dev file
# What the tests add: GoogleTest and Google Benchmark; the headless display, window manager and
# compositors they run on, and the tools that drive them; the network tool that gives tests a
# loopback of their own; clang for the fuzz targets; the package's checkers; and the real desktop
# portals, which the suite must not depend on lacking.
TEST_PACKAGES := libgtest-dev libgmock-dev libbenchmark-dev \
	xvfb xauth dbus-daemon dbus-x11 x11-utils x11-xkb-utils xdotool metacity at-spi2-core python3-pyatspi poppler-utils \
	iproute2 \
	weston sway wtype \
	clang libclang-rt-14-dev \
	$(PACKAGE_TOOLS) appstream desktop-file-utils \
	xdg-desktop-portal xdg-desktop-portal-gtk

# Installs the packages given that are missing.
install-packages = @if ! dpkg -s $(1) >/dev/null 2>&1; then \
		$(SUDO) apt-get update && \
		$(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $(1); \
	fi

.PHONY: deps deps-package deps-test run build test check fuzz clean

deps:
	$(call install-packages,$(PACKAGES))

deps-package:
	$(call install-packages,$(PACKAGES) $(PACKAGE_TOOLS))

deps-test:
	$(call install-packages,$(PACKAGES) $(TEST_PACKAGES))

build: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DTAVRIN_BUILD_TESTS=OFF -DTAVRIN_BUILD_BENCH=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(abspath $(BUILD_DIR))/tavrin

test: deps-test check fuzz

# Installs the program and its desktop files under PREFIX (/usr/local unless given).
PREFIX ?= /usr/local
.PHONY: install deb
install: build
	$(SUDO) cmake --install $(BUILD_DIR) --strip --prefix $(PREFIX)

# Makes the Debian package in $(BUILD_DIR)/package, with its dependencies computed.
deb: deps-package build
	cpack -G DEB --config $(BUILD_DIR)/CPackConfig.cmake -B $(BUILD_DIR)/package

# Builds and runs the tests without touching the packages.
check:
	cmake -S . -B $(TEST_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
		-DTAVRIN_GEMINI_ORIGIN=$(TEST_GEMINI_ORIGIN)
	cmake --build $(TEST_BUILD_DIR) -j $(JOBS)
	xvfb-run -a -s "-screen 0 1280x1024x24" \
		dbus-run-session --config-file=$(abspath $(TEST_BUILD_DIR))/test-bus/session.conf -- \
		env GSETTINGS_BACKEND=memory sh -c '\
		ctest --test-dir $(TEST_BUILD_DIR) --output-on-failure -j $(JOBS) -LE bench; status=$$?; \
		ctest --test-dir $(TEST_BUILD_DIR) --output-on-failure -L bench -V || status=1; \
		exit $$status'

# Builds the libFuzzer targets with clang and runs each on its seeds for FUZZ_SECONDS.
fuzz:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DTAVRIN_FUZZ=ON -DTAVRIN_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build $(FUZZ_BUILD_DIR) --target tavrin_fuzz_targets -j $(JOBS)
	ctest --test-dir $(FUZZ_BUILD_DIR) --output-on-failure -L fuzz -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(TEST_BUILD_DIR) $(FUZZ_BUILD_DIR)
