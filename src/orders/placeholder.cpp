// order windows arrive with their issues
