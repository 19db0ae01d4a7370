# The set-up commands of the README: `make run` and `make test` (and `make test-sanitizers`).
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
JOBS       ?= $(shell nproc)
ARGS       ?= --help
CMAKE_ARGS ?=
# `make install PREFIX=/usr DESTDIR=/tmp/stage`: the prefix the programs are installed under
# (the build's, /usr/local, when empty) and the staging root in front of it.
PREFIX     ?=
DESTDIR    ?=

# ccache, where it is installed, makes the three trees cheap to rebuild. Paths are hashed relative
# to the clone and without the build folder, so a second clone (CI's, a contributor's worktree)
# reuses what the first one compiled.
LAUNCHER := $(if $(shell command -v ccache 2>/dev/null),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true
# Precompiled headers are cached too, and the files compiled with them, once these macros and
# file times are not held against them.
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
# The project's own trees treat every warning as an error; a plain CMake build only warns.
CONFIGURE = cmake -S . -G Ninja $(LAUNCHER) -DZELK_WARNINGS_AS_ERRORS=ON $(CMAKE_ARGS)

# The sanitizer runs: leaks count as failures, the first report ends the program.
ASAN_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Qt and the other system libraries are not instrumented: the copies they make on their own
# threads (image scaling, for one) are left out instead of being found and then suppressed one
# by one, which made a single view test take minutes.
TSAN_ENV = TSAN_OPTIONS="suppressions=$(CURDIR)/scripts/tsan.supp halt_on_error=1 second_deadlock_stack=1 ignore_noninstrumented_modules=1"
# ThreadSanitizer runs the tests without a display (X11 tests are left to the other two trees)
# and without the keyring; its tree builds only the test programs of those labels.
TSAN_LABELS = ^(unit|dbus)$$
TSAN_BUILT_LABELS = unit;dbus
# A sanitizer report names files, lines and functions, which line tables alone give: full debug
# information (types, variables) would only make the trees slower to build and link.
SANITIZER_DEBUG = -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1

.PHONY: all bootstrap build build-asan build-tsan run cli test test-fast test-sanitizers test-asan test-tsan bench install clean

all: build

bootstrap:
	@scripts/bootstrap

$(BUILD)/CMakeCache.txt:
	$(CONFIGURE) -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

$(ASAN_BUILD)/CMakeCache.txt:
	$(CONFIGURE) -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug $(SANITIZER_DEBUG) -DZELK_SANITIZE=ON -DZELK_BUILD_BENCH=OFF

build-asan: $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)

$(TSAN_BUILD)/CMakeCache.txt:
	$(CONFIGURE) -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=Debug $(SANITIZER_DEBUG) -DZELK_SANITIZE_THREAD=ON -DZELK_BUILD_BENCH=OFF \
	  '-DZELK_TEST_LABELS=$(TSAN_BUILT_LABELS)'

build-tsan: $(TSAN_BUILD)/CMakeCache.txt
	cmake --build $(TSAN_BUILD) -j $(JOBS)

# The app needs an X11 session: say so before installing or building anything.
run:
	@scripts/run --check
	@$(MAKE) --no-print-directory bootstrap build
	@scripts/run $(BUILD)

cli: bootstrap build
	@$(BUILD)/bin/zelkora-cli $(ARGS)

# The contributor's check: one tree, every test.
test: bootstrap build
	scripts/with-services ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-fast: build
	scripts/with-services ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The same suite under ASan+UBSan, and its unit and D-Bus tests under TSan (CI runs it after
# `make test`).
test-sanitizers: bootstrap
	@$(MAKE) --no-print-directory test-asan
	@$(MAKE) --no-print-directory test-tsan

test-asan: build-asan
	$(ASAN_ENV) scripts/with-services ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

test-tsan: build-tsan
	$(TSAN_ENV) scripts/with-services ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS) -L '$(TSAN_LABELS)'

bench: bootstrap build
	@for b in $(BUILD)/bench/bench-*; do echo "== $$b"; $$b --benchmark_min_time=0.2 || exit 1; done
	@echo "== zelkora-cli start-up, against any process"
	@hyperfine -N --warmup 20 '/bin/true' '$(BUILD)/bin/zelkora-cli --version' '$(BUILD)/bin/zelkora-cli calc "5 km to mi"'

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) $(if $(PREFIX),--prefix "$(PREFIX)")

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD)
