// The physics module; its pieces arrive with their own files.
