# The commands of the README. Each first makes sure the Debian packages are present.
JOBS ?= $(shell nproc)
# The window tests need a display; without one the tests run on a virtual one.
VIRTUAL_DISPLAY := $(if $(DISPLAY),,xvfb-run -a -s "-screen 0 1280x1024x24")
# The window benchmarks open windows up to 1080 x 1920.
BENCH_DISPLAY := $(if $(DISPLAY),,xvfb-run -a -s "-screen 0 1280x2048x24")

.PHONY: play test bench bootstrap clean format web web-build web-test web-bench

bootstrap:
	@tools/bootstrap

play: bootstrap
	cmake --preset release
	cmake --build --preset release
	./build/release/dewdrop play $(ARGS)

test: bootstrap
	cmake --preset debug
	ln -sf build/debug/compile_commands.json compile_commands.json
	cmake --build --preset debug
	$(VIRTUAL_DISPLAY) ctest --preset debug -j $(JOBS)
	$(MAKE) --no-print-directory web-test

# The game in a browser: builds build/web/ (tools/web/build) and serves it on
# http://127.0.0.1:8080/ until stopped.
web: web-build
	python3 tools/web/serve.py build/web 8080

web-build: bootstrap
	tools/bootstrap --web
	JOBS=$(JOBS) tools/web/build

# The browser test in Debian's chromium, headless (tests/web/).
web-test: web-build
	npm ci --no-audit --no-fund --silent
	node tests/web/play.test.mjs

# Download sizes, first frame, frame rate on the 12 x 12 level and memory in the browser.
web-bench: web-build
	npm ci --no-audit --no-fund --silent
	node bench/web/bench.mjs

# Every benchmark with its budget line, then the peak memory of a scripted level in the
# window; both run even when the first misses a budget, and the target fails if either did.
bench: bootstrap
	cmake --preset bench
	cmake --build --preset bench
	status=0; $(BENCH_DISPLAY) ./build/bench/dewdrop_bench || status=1; bench/peak_memory || status=1; exit $$status

format:
	find src tests bench fuzz tools -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build
