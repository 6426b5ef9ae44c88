# The two commands of the README:
#   make run    DOSBox with ORBISTRA.COM loaded (the emulated PC in a terminal without a display)
#   make test   both builds and every test
#   make dist   the DOS release: build/dist/ORBISTRA.ZIP and the boot floppy ORBISTRA.IMG
# and make bench, the emulated PC's figures, and make soak, the long randomized runs (tests/soak/README.md);
# make help lists every target.
# Each first runs scripts/setup, which installs missing Debian packages.
# Builds are quiet (scripts/quiet-build): warnings, errors and one summary
# line; the whole output goes to build.log in the build folder.

BUILD := build
ASAN_BUILD := build-asan
JOBS := $(shell nproc 2>/dev/null || echo 2)

PORT := 8000
QUIET := JOBS=$(JOBS) scripts/quiet-build

.PHONY: all help setup build build-asan run test dist bench soak web web-serve clean

all: build

# The targets, one line each; nothing is built or installed.
help:
	@echo 'make run          ORBISTRAND in DOSBox on the display (the emulated PC in this terminal without one)'
	@echo 'make test         both builds and every test'
	@echo 'make build        the program, the emulated PC and the unit tests, in build/ (the default)'
	@echo 'make build-asan   the host code again with the sanitizers, in build-asan/'
	@echo 'make dist         the DOS release: build/dist/ORBISTRA.ZIP and the boot floppy ORBISTRA.IMG'
	@echo 'make web          the web page in build/web/; make web-serve [PORT=8000] serves it'
	@echo 'make bench        the emulated PC'"'"'s figures: memory kept, instructions per event'
	@echo 'make soak         the long randomized runs of tests/soak/ (not part of make test)'
	@echo 'make setup        only install the missing Debian and npm packages (every target does first)'
	@echo 'make clean        remove build/ and build-asan/'
	@echo 'make help         this list'

setup:
	@scripts/setup

build: setup
	@$(QUIET) $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

# The host code again with AddressSanitizer and UndefinedBehaviorSanitizer.
build-asan: setup
	@$(QUIET) $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DORBIS_SANITIZE=ON

# Only the program.
run: setup
	@$(QUIET) --target ORBISTRA_com $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	@scripts/run $(BUILD)

# The sanitizer run skips what runs DOSBox, FreeDOS or Chromium and the
# release's check (the same .COM and page, already run by the main build's
# tests, and most of the time in them is the guest's); the main build's
# summary comes last.
test: build build-asan
	@cd $(ASAN_BUILD) && LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  ctest --output-on-failure -j $(JOBS) -LE 'dosbox|dist|freedos|web'
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The DOS release from the program alone: the FreeDOS package and, with
# ../shared/freedos/ there, the boot floppy (scripts/dist).
dist: setup
	@$(QUIET) --target ORBISTRA_com $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	@scripts/dist $(BUILD) $(BUILD)/dist
	@ls -l $(BUILD)/dist

# ORBISTRAND in a web page (build/web/: the program and the page, nothing
# else is built), and a server for it on localhost (make web-serve PORT=8080).
web: setup
	@$(QUIET) --target web $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

web-serve: web
	@node web/serve.js $(BUILD)/web $(PORT)

# Figures, not tests: memory kept, instructions per event and the emulated
# CPU's speed in host time (which a busy machine lowers).
bench: build
	@$(BUILD)/orbis-bench

# Long randomized runs, not part of make test (tests/soak/README.md): the
# formula fuzz under the sanitizers, the 16-bit engine against the host's,
# load and unload cycles and random pop-ups on the emulated PC and on
# FreeDOS under QEMU. Prints its figures; any fault fails it.
soak: build build-asan
	@cd $(ASAN_BUILD) && ./soak_formulas
	@cd $(BUILD) && ./soak_engines
	@cd $(BUILD) && ./soak_pc
	@tests/soak/freedos_soak $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
