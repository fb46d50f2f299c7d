# The two commands: `make run` builds everything and runs the demo, `make test`
# builds everything and runs every test. Both install what is missing first.

BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release

RENDER := $(BUILD_DIR)/tools/brindlewick-render
ARTEFACTS := $(BUILD_DIR)/src/Brindlewick_artefacts/Release

.PHONY: all deps configure build run test bench soak snapshots clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) > /dev/null

build: configure
	@cmake --build $(BUILD_DIR) --parallel $(JOBS)

run: build
	@echo "VST3 bundle:            $(abspath $(ARTEFACTS)/VST3/Brindlewick.vst3)"
	@echo "Stand-alone application: $(abspath $(ARTEFACTS)/Standalone/Brindlewick)"
	@mkdir -p out
	@echo "Playing C minor (C4 Eb4 G4) for 4 bars at 120 BPM -> out/demo.mid, out/demo.wav, out/demo.png"
	@$(RENDER) --notes C4,Eb4,G4 --bars 4 --bpm 120 --seed 1 --events --midi out/demo.mid --wav out/demo.wav --roll out/demo.png
	@echo "Wrote out/demo.mid, out/demo.wav and out/demo.png (a piano-roll picture of the MIDI)"

test: build
	@cd $(BUILD_DIR) && if command -v xvfb-run > /dev/null; then \
		xvfb-run -a ctest --output-on-failure --parallel $(JOBS); \
	else \
		ctest --output-on-failure --parallel $(JOBS); \
	fi

# Under Xvfb when it is there, so the editor benchmark paints into a real window.
bench: build
	@if command -v xvfb-run > /dev/null; then \
		xvfb-run -a $(BUILD_DIR)/bench/brindlewick-bench --benchmark_counters_tabular=true; \
	else \
		$(BUILD_DIR)/bench/brindlewick-bench --benchmark_counters_tabular=true; \
	fi

# The long version of the no-hanging-notes soak (the test suite runs a short one).
soak: build
	@BWK_SOAK_BLOCKS=500000 $(BUILD_DIR)/tests/processor_tests --gtest_filter='NoHangingNotes.*'

# The editor rendered to PNG files (each tab, both themes, compact and expanded,
# the stand-alone header and the preset dialogs), for review without a DAW.
snapshots: build
	@$(BUILD_DIR)/tools/brindlewick-snapshot out/snapshots

clean:
	@rm -rf $(BUILD_DIR) out
