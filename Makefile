# A thin wrapper over the scripts in scripts/ (which use CMake); every target
# installs missing Debian packages first (scripts/setup.sh).
#   make run [ARGS="-DIM 5 5 5 12"]   build and play on the X display (without one: make demo)
#   make test                         build and run every test
#   make build                        build build/: the game, build/objects/<Kind>.o, the tests
#   make demo [ARGS=...]              a short scripted game in a virtual X server, with a
#                                     screenshot in out/screenshot.png (what make run plays
#                                     when there is no display)
#   make screenshot                   remake docs/screenshot.png, the README's picture
#   make bench                        build the benchmarks in build-bench/ and run scripts/bench.sh
#   make clean                        remove the build directories

ARGS ?=

.PHONY: run test build demo screenshot bench clean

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

clean:
	rm -rf build build-asan build-bench
