orv_add_test(diskmedia_tests
  DiskMediaFake.cpp
  DiskMediaIdentifyTest.cpp
  DiskMediaModelTest.cpp
  DiskMediaTest.cpp
  DiskMediaWineTest.cpp
  TIMEOUT 300)
