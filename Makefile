# Entry point for people: `make play` and `make test`.
# Both first install whatever Debian packages the build needs and the machine lacks.

PACKAGES := build-essential clang libclang-rt-dev cmake ninja-build pkg-config \
            libsdl2-dev libpng-dev zlib1g-dev libvorbisidec-dev vorbis-tools libgtest-dev libbenchmark-dev

SUDO := $(if $(filter 0,$(shell id -u)),,sudo)

.PHONY: play test deps build-release build-dev clean check-display check-screen

# `make play SCREEN=480` plays the 480 x 640 program folder; SCREEN=240, or none, the 240 x 320 one.
SCREEN ?=
PLAY_ENV_480 := VELDMARIS_HOME=build/release/480 VELDMARIS_SCREEN=480
PLAY_ENV_240 := VELDMARIS_SCREEN=240

play: check-screen check-display deps build-release
	$(PLAY_ENV_$(SCREEN)) ./build/release/bin/veldmaris

check-screen:
	@case "$(SCREEN)" in \
	  ""|240|480) ;; \
	  *) echo "SCREEN is \"$(SCREEN)\"; it must be 240 (240 x 320) or 480 (480 x 640)" >&2; exit 1 ;; \
	esac

# The game needs a desktop to show its window on, unless it is told to run headless
# (VELDMARIS_HOST names the backend; the program itself refuses a value it does not know).
check-display:
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ] && [ -z "$$VELDMARIS_HOST" ]; then \
	  echo "No display found: neither DISPLAY nor WAYLAND_DISPLAY is set, so the game has no window to show." >&2; \
	  echo "Run it from a desktop session, or headless with input from a script:" >&2; \
	  echo "  VELDMARIS_HOST=headless VELDMARIS_SCRIPT=FILE make play" >&2; \
	  echo "(core/host/headless_host.h lists the script's commands)" >&2; \
	  exit 1; \
	fi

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
