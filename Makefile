# Aliases of the README's two commands, ./run and ./test.
.PHONY: run test build clean

run:
	@./run

test:
	@./test

build:
	@bash scripts/build

clean:
	rm -rf $${BUILD:-build}
