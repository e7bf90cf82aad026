# The two set-up commands of the README: `make demo` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

.PHONY: all deps configure build demo test test-sanitize bench windows test-windows install clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@MAKEFLAGS= cmake --build $(BUILD) -j $(JOBS) -- --no-print-directory

# Builds only what the demo runs (scripts/demo names the targets).
demo: configure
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

# The programs and tools into $(PREFIX)/bin (e.g. make install PREFIX=$$HOME/.local).
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(WINDOWS_BUILD)
