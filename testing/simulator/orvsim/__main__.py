import sys

from orvsim.simulator import main

sys.exit(main(sys.argv[1:]))
