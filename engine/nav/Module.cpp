// The nav module; its pieces arrive with their own files.
