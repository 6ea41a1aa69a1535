# The warnings every target of this project is built with, the host tools'
# included: one list, so that no target is quietly built with fewer.
set(ORV_WARNING_FLAGS -Wall -Wextra -Wshadow -Werror -Wno-missing-field-initializers
  $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor>)
