# Entry point for people: `make play` and `make test`.
# Both first install whatever Debian packages the build needs and the machine lacks.

PACKAGES := build-essential clang libclang-rt-dev cmake ninja-build pkg-config \
            libsdl2-dev libpng-dev zlib1g-dev libvorbisidec-dev libgtest-dev libbenchmark-dev

SUDO := $(if $(filter 0,$(shell id -u)),,sudo)

.PHONY: play test deps build-release build-dev clean

play: deps build-release
	./build/release/bin/veldmaris

test: deps build-dev
	ctest --preset dev

build-release:
	cmake --preset release
	cmake --build --preset release

build-dev:
	cmake --preset dev
	cmake --build --preset dev

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing missing packages:$$missing"; \
	  $(SUDO) apt-get update && $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	else \
	  echo "All build packages are installed."; \
	fi

clean:
	rm -rf build
