# The two set-up commands of the README: `make demo` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

.PHONY: all deps deps-demo deps-package configure configure-demo configure-package build programs demo test test-sanitize bench windows test-windows install package clean

all: build

# Everything the tests use (and the package, and the Windows build); the
# demo's own set is smaller.
deps:
	@scripts/install-deps

deps-demo:
	@scripts/install-deps demo

deps-package:
	@scripts/install-deps package

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

configure-demo: deps-demo
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

configure-package: deps-package
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@MAKEFLAGS= cmake --build $(BUILD) -j $(JOBS) -- --no-print-directory

# Installs only what the demo builds with, and builds only what it runs
# (scripts/demo names the targets).
demo: configure-demo
	@JOBS=$(JOBS) scripts/demo $(BUILD)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	@$(MAKE) --no-print-directory test BUILD=build-sanitize CMAKE_FLAGS=-DGN_SANITIZE=ON

# 64-bit Windows executables, cross-built with MinGW-w64 into build-windows/bin.
WINDOWS_BUILD ?= build-windows
windows: deps
	@cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/x86_64-w64-mingw32.cmake $(CMAKE_FLAGS) >/dev/null
	@MAKEFLAGS= cmake --build $(WINDOWS_BUILD) -j $(JOBS) -- --no-print-directory

# The Windows build's tests under Wine, and its output against the Linux build's.
test-windows: build windows
	@scripts/test-windows $(WINDOWS_BUILD) $(BUILD)

bench: build
	@bench/run $(BUILD)

# The programs and tools into $(PREFIX)/bin, their manual pages and the
# guides (e.g. make install PREFIX=$$HOME/.local): only what is installed is
# built, with the demo's set of packages.
install: configure-demo
	@MAKEFLAGS= cmake --build $(BUILD) -j $(JOBS) --target install_set -- --no-print-directory
	@cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package of the same set, gn-trees_VERSION_ARCH.deb, here
# (apt install ./gn-trees_*.deb).
package: configure-package
	@MAKEFLAGS= cmake --build $(BUILD) -j $(JOBS) --target install_set -- --no-print-directory
	@rm -rf $(BUILD)/package
	@cpack --config $(BUILD)/CPackConfig.cmake -B $(BUILD)/package >/dev/null
	@cp $(BUILD)/package/gn-trees_*.deb .
	@ls gn-trees_*.deb

clean:
	rm -rf $(BUILD) $(WINDOWS_BUILD)
