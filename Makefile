# The front door; README.md says what each target is for.
JOBS ?= $(shell nproc)
FILTER ?=
SCENES ?=
SECONDS ?= 1800
CORPUS ?= build/fuzz/corpus

# $(call build,preset[,targets]) configures the build where it has not been, then builds.
# $(call run_tests,preset,word for its last line) runs the tests whose names contain FILTER, and
# $(call passed,preset) is the count of tests that passed in the last run.
build = { test -f build/$1/build.ninja || tools/configure.sh $1; } && cmake --build build/$1 -j $(JOBS) $(if $2,-t $2)
run_tests = tools/run_tests.sh build/$1 $(JOBS) $2 '$(FILTER)'
passed = $$(sed -n 's/^[a-z-]*: \([0-9]*\) passed.*/\1/p' build/$1/tests-summary.txt)

.PHONY: native dll host32 check check-sanitize check-threads check-dll test demo demo-native demo-dll picture bench \
  bench-dll fuzz lint setup clean
.NOTPARALLEL:

native: setup
	$(call build,native)

dll: setup
	$(call build,win32)
	tools/check_dll.sh build/win32/zephrel.dll

host32: setup
	$(call build,host32)

check: setup
	$(call build,native,zephrel_tests run_tests_fixture)
	$(call run_tests,native,check)

check-sanitize: setup
	$(call build,sanitize,zephrel_tests)
	$(call run_tests,sanitize,check-sanitize)

check-threads: setup
	$(call build,threads,zephrel_tests)
	$(call run_tests,threads,check-threads)

check-dll: dll host32
	$(call run_tests,host32,check-dll)

test: setup native check check-sanitize check-threads check-dll demo-native
	$(MAKE) --no-print-directory demo-dll SCENES=shapes
	@echo "test: all passed: $(call passed,native) tests natively, $(call passed,sanitize) under the sanitizers," \
	  "$(call passed,threads) under ThreadSanitizer, $(call passed,host32) against the DLL; the demo drawn both ways"

demo: setup dll demo-native

demo-native: setup
	$(call build,native,zephrel_demo)
	build/native/zephrel_demo build/demo $(SCENES)

picture: setup
	$(call build,native,zephrel_demo)
	build/native/zephrel_demo docs landscape

demo-dll: setup dll
	$(call build,host32,zephrel_demo)
	ulimit -c 0 && timeout 900 qemu-i386 -cpu pentium3 build/host32/zephrel_demo build/demo/dll $(SCENES)

bench:
	tools/setup.sh libbenchmark-dev valgrind
	$(call build,native,zephrel_bench)
	build/native/zephrel_bench --benchmark_filter='$(or $(FILTER),.)' build/profiles

bench-dll: setup dll
	$(call build,host32,zephrel_bench_guest)
	$(call build,native,counting_plugin zephrel_bench_dll)
	build/native/zephrel_bench_dll build/native/counting_plugin.so build/host32/zephrel_bench_guest \
	  build/win32/zephrel.dll build/profiles-dll $(JOBS) '$(FILTER)'

fuzz:
	tools/setup.sh clang libclang-rt-dev llvm
	$(call build,fuzz,zephrel_fuzz)
	tools/fuzz.sh build/fuzz/zephrel_fuzz $(CORPUS) $(JOBS) $(SECONDS)

lint:
	tools/setup.sh git clang-format clang-tidy
	tools/configure.sh native
	tools/lint.sh $(JOBS)

setup:
	tools/setup.sh

clean:
	rm -rf build
