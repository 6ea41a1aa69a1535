orv_add_test(machineid_tests
  MachineIdFake.cpp
  MachineIdAdapterTest.cpp
  MachineIdCpuTest.cpp
  MachineIdDigestTest.cpp
  MachineIdDiskTest.cpp
  MachineIdTest.cpp
  MachineIdWineTest.cpp)
