# A thin wrapper over the scripts in scripts/ (which use CMake); every target
# installs missing Debian packages first (scripts/setup.sh).
#   make run [ARGS="-DIM 5 5 5 12"]   build and play on the X display (without one: make demo):
#                                     the player's game (-PLAY) without ARGS, else exactly
#                                     the options in ARGS; ARGS=--plain: no option at all
#   make test                         build and run every test
#   make build                        build build/: the game, build/objects/<Kind>.o, the tests
#   make demo [ARGS=...]              a short scripted game in a virtual X server, with a
#                                     screenshot in out/screenshot.png (what make run plays
#                                     when there is no display)
#   make screenshot                   remake docs/screenshot.png, the README's picture
#   make bench                        build the benchmarks in build-bench/ and run scripts/bench.sh
#   make install [PREFIX=/usr/local] [DESTDIR=]
#                                     build the game and install it: the program in
#                                     PREFIX/games, manual page, menu entry, icons, AppStream
#   make uninstall [PREFIX=...] [DESTDIR=...]
#                                     remove what make install put there
#   make deb                          a Debian package of the checkout in out/ (scripts/deb.sh)
#   make clean                        remove the build directories

ARGS ?=
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: run test build demo screenshot bench install uninstall deb clean

run:
	@scripts/run.sh $(ARGS)

test:
	@scripts/test.sh

build:
	@scripts/build.sh

demo:
	@scripts/run.sh --demo $(ARGS)

screenshot:
	@scripts/screenshot.sh

bench:
	@scripts/bench.sh

install:
	@scripts/install.sh install "$(PREFIX)" "$(DESTDIR)"

uninstall:
	@scripts/install.sh uninstall "$(PREFIX)" "$(DESTDIR)"

deb:
	@scripts/deb.sh

clean:
	rm -rf build build-asan build-bench
