// Game components register themselves where they are defined; this unit anchors the library.
