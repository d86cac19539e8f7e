# The graphics device layer (library graphics).
