# Entry point for people: `make play` and `make test`.
# Both first install whatever Debian packages the build needs and the machine lacks.

PACKAGES := build-essential clang libclang-rt-dev cmake ninja-build pkg-config \
            libsdl2-dev libpng-dev zlib1g-dev libvorbisidec-dev vorbis-tools libgtest-dev libbenchmark-dev

SUDO := $(if $(filter 0,$(shell id -u)),,sudo)

.PHONY: play test deps build-release build-dev clean check-display check-screen design play-design design-folder check-area

# `make play SCREEN=480` plays the 480 x 640 program folder; SCREEN=240, or none, the 240 x 320 one.
SCREEN ?=
PLAY_ENV_480 := VELDMARIS_HOME=build/release/480 VELDMARIS_SCREEN=480
PLAY_ENV_240 := VELDMARIS_SCREEN=240

play: check-screen check-display deps build-release
	$(PLAY_ENV_$(SCREEN)) ./build/release/bin/veldmaris

# The world designer works on a copy of the program folder of its own, whose World
# store (World.idx, World.img) the builds never replace: `make design` opens the
# designer there ("System" and "Designer" on), `make play-design AREA=NAME` starts
# the game there with that area as the home of a new game ("Home").
DESIGN_FOLDER := build/release/design
export AREA

design: check-display deps build-release design-folder
	printf 'Preferences {\n  System:Boolean(true);\n  Designer:Boolean(true);\n}\n' > $(DESIGN_FOLDER)/Preferences.dat
	VELDMARIS_HOME=$(DESIGN_FOLDER) VELDMARIS_SCREEN=240 ./build/release/bin/veldmaris

play-design: check-area check-display deps build-release design-folder
	printf 'Preferences {\n  Home:String(%s);\n}\n' "$$AREA" > $(DESIGN_FOLDER)/Preferences.dat
	VELDMARIS_HOME=$(DESIGN_FOLDER) VELDMARIS_SCREEN=240 ./build/release/bin/veldmaris

check-area:
	@case "$$AREA" in \
	  ""|*[!A-Za-z0-9_]*) echo "AREA names the new game's home, an area's alias (letters, digits, _): make play-design AREA=NAME" >&2; exit 1 ;; \
	esac

# The program's data afresh at every run, the World store only the first time.
design-folder:
	mkdir -p $(DESIGN_FOLDER)
	cp build/release/bin/*.dat build/release/bin/*.wad $(DESIGN_FOLDER)/
	@for f in World.idx World.img; do \
	  [ -e $(DESIGN_FOLDER)/$$f ] || cp build/release/bin/$$f $(DESIGN_FOLDER)/$$f; \
	done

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
