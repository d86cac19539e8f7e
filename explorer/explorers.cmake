# Cirvel4 and Cirvel5.
