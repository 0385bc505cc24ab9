# The two commands a newcomer needs: `make run` and `make test`.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
RELEASE := build/release
DEBUG := build/debug-asan
FUZZ := build/fuzz
SAMPLE := examples/welcome.qlxivl
# `make install` and `make uninstall`: where to, and an optional staging root.
PREFIX ?= /usr/local
DESTDIR ?=
# Rebuilds and other clones of the tree reuse earlier compilations when ccache is there: paths
# are taken relative to the tree, so a fresh clone hits what another clone compiled.
ifneq ($(shell command -v ccache),)
LAUNCHER := -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
endif

.PHONY: all deps build build-debug test test-release test-debug run fuzz pot bench format clean \
	install uninstall package

all: build

deps:
	scripts/install-deps

$(RELEASE)/build.ninja:
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release $(LAUNCHER)

$(DEBUG)/build.ninja:
	cmake -S . -B $(DEBUG) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQLX_SANITIZE=ON -DQLX_BENCH=OFF $(LAUNCHER)

build: deps $(RELEASE)/build.ninja
	ninja -C $(RELEASE) -j$(JOBS)

build-debug: deps $(DEBUG)/build.ninja
	ninja -C $(DEBUG) -j$(JOBS)

test-release: build
	ctest --test-dir $(RELEASE) -j$(JOBS) --output-on-failure

test-debug: build-debug
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(DEBUG) -j$(JOBS) --output-on-failure

# A release build and a sanitized debug build, each with every test.
test: test-release test-debug

# With a display: the sample in the desktop reader, with Forward and Save in Outlook folder
# working through the provider built here (a registry file in the build tree found through
# XDG_CONFIG_DIRS). The reader opens a copy in the build tree, so its decrypted file lands there,
# a reader started from a build tree does not register itself with the desktop, and Qt keeps no
# shader cache: nothing outside the build tree is written until you save (the private working
# directory under the temporary folder goes when the reader ends). Without a display:
# `inkvault show`. As root (a container) the web view's sandbox cannot start, so it is off there.
run: build
	@if { [ -n "$$DISPLAY" ] || [ -n "$$WAYLAND_DISPLAY" ]; } && [ -x $(RELEASE)/src/app/inkvault-reader ]; then \
	  mkdir -p $(RELEASE)/run && cp $(SAMPLE) $(RELEASE)/run/; \
	  echo "Opening $(SAMPLE) in inkvault-reader."; \
	  echo "In the passphrase dialog choose reader@example.com and type the passphrase: inkvault"; \
	  echo "Save in Outlook folder and Forward message use the Maildir provider built here."; \
	  echo "A save goes into the default store ~/Maildir (created on first use; the Inbox is"; \
	  echo "~/Maildir itself, other folders ~/Maildir/.NAME) unless your registry file names other"; \
	  echo "stores. Read it with any mail program that reads Maildir, e.g. mutt -f ~/Maildir."; \
	  if [ "$$(id -u)" = 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi; \
	  XDG_CONFIG_DIRS="$(CURDIR)/$(RELEASE)/xdg:$${XDG_CONFIG_DIRS:-/etc/xdg}" QT_DISABLE_SHADER_DISK_CACHE=1 \
	    $(RELEASE)/src/app/inkvault-reader $(RELEASE)/run/$(notdir $(SAMPLE)); \
	else \
	  echo "No display: showing $(SAMPLE) with inkvault show."; \
	  scripts/show-sample $(RELEASE) $(SAMPLE); \
	fi

# The programs, the provider, catalogs, icons, desktop entry, file type, metainfo, man pages,
# completion and the machine registry file; the desktop's caches are refreshed for a real
# (not staged) installation.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(RELEASE) --prefix "$(PREFIX)"
	@[ -n "$(DESTDIR)" ] || scripts/refresh-desktop-caches "$(PREFIX)/share"

# Removes every file the last `make install` wrote (its install_manifest.txt).
uninstall:
	DESTDIR="$(DESTDIR)" cmake -DMANIFEST=$(RELEASE)/install_manifest.txt -P cmake/Uninstall.cmake
	@[ -n "$(DESTDIR)" ] || scripts/refresh-desktop-caches "$(PREFIX)/share"

# The Debian package, into build/release. CPack's installation rewrites the manifest of the
# last `make install`; it is kept so `make uninstall` still removes that installation.
package: build
	@manifest=$(RELEASE)/install_manifest.txt; saved=$$(mktemp); \
	  if [ -f $$manifest ]; then cp $$manifest $$saved; else rm -f $$saved; fi; \
	  (cd $(RELEASE) && cpack -G DEB); status=$$?; \
	  if [ -f $$saved ]; then mv $$saved $$manifest; else rm -f $$manifest; fi; \
	  exit $$status
	@ls $(RELEASE)/*.deb

$(FUZZ)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQLX_FUZZ=ON

fuzz: deps $(FUZZ)/build.ninja
	ninja -C $(FUZZ) -j$(JOBS)

# Regenerates po/default.pot from the windows' texts and merges it into every catalog.
pot: build
	ninja -C $(RELEASE) pot

bench: build
	bench/run-all $(RELEASE)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
