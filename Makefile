# A thin wrapper over the scripts in scripts/ (which use CMake); every target
# installs missing Debian packages first (scripts/setup.sh).
#   make run [ARGS="-DIM 5 5 5 12"]   build and play (needs an X display)
#   make test                         build and run every test
#   make build                        build build/: the game, build/objects/<Kind>.o, the tests
#   make screenshot [ARGS=...]        a scripted game in a virtual X server; saves out/screenshot.png
#   make bench                        build the benchmarks in build-bench/ and run scripts/bench.sh
#   make clean                        remove the build directories

ARGS ?=

.PHONY: run test build screenshot bench clean

run:
	@scripts/run.sh $(ARGS)

test:
	@scripts/test.sh

build:
	@scripts/build.sh

screenshot:
	@scripts/run.sh --demo $(ARGS)

bench:
	@scripts/setup.sh
	@bash -c '. scripts/common.sh && configure_bench && build "$$BENCH_DIR"'
	@if [ -x scripts/bench.sh ]; then BENCH_DIR=$(CURDIR)/build-bench scripts/bench.sh; \
	else echo "bench: built in build-bench/; there is no scripts/bench.sh to run the benchmarks yet" >&2; exit 1; fi

clean:
	rm -rf build build-asan build-bench
