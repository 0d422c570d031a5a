# The commands of the README. Each first makes sure the Debian packages are present.
JOBS ?= $(shell nproc)

.PHONY: play test bench bootstrap clean format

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
	ctest --preset debug -j $(JOBS)

bench: bootstrap
	cmake --preset bench
	cmake --build --preset bench
	./build/bench/dewdrop_bench

format:
	find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build
